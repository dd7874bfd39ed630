#include "ga_loop/ga_operation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ga_loop/decode_schedule.h"
#include "ga_loop/random_source.h"
#include "init/jsp_problem.h"
#include "init/owned_array.h"
#include "init/texts.h"
#include "platform/exceptions.h"

TGaOperation* GaOperation = nullptr;

namespace {
constexpr std::align_val_t kAreaAlignment{64};
}  // namespace

std::int64_t GaRoom::AreaBytes() const {
  return 3 * std::int64_t(rows) * GeneRowRoom(genes) * std::int64_t(sizeof(std::int32_t));
}

void* TGaOperation::operator new(std::size_t size) { return operator new(size, GaRoom::Window()); }

void* TGaOperation::operator new(std::size_t size, GaRoom room) {
  return ::operator new(size + std::size_t(room.AreaBytes()), kAreaAlignment);
}

void TGaOperation::operator delete(void* object) { ::operator delete(object, kAreaAlignment); }

void TGaOperation::operator delete(void* object, GaRoom) { ::operator delete(object, kAreaAlignment); }

TGaOperation::TGaOperation(const GaParameters& parameters)
    : TGaOperation(parameters, *JspProblem, ProcessRandom, nullptr, GaRoom::Window()) {}

std::unique_ptr<TGaOperation> TGaOperation::Sized(const GaParameters& parameters, TJspProblem& problem,
                                                  RandomSource& random, ScheduleDecoder& decoder) {
  // The population is checked before its room is taken.
  if (parameters.PopulationSize < 1) throw Exception(kPopulationNotPositiveMessage);
  if (parameters.PopulationSize > kMaxPopulation) throw Exception(kPopulationTooLargeMessage);
  const GaRoom room{parameters.PopulationSize, problem.JobNum * problem.MachineNum};
  return std::unique_ptr<TGaOperation>(new (room) TGaOperation(parameters, problem, random, &decoder, room));
}

TGaOperation::TGaOperation(const GaParameters& parameters, TJspProblem& problem, RandomSource& random,
                           ScheduleDecoder* decoder, GaRoom room)
    : PopulationSize(parameters.PopulationSize),
      GenerationSize(parameters.GenerationSize),
      CrossoverRate(parameters.CrossoverRate),
      MutationRate(parameters.MutationRate),
      EliteRate(parameters.EliteRate),
      // The product of the whole number and the float rate is exact in
      // extended precision; truncated toward zero.
      EliteNum(std::int32_t(std::trunc(static_cast<long double>(PopulationSize) * EliteRate))),
      GeneLength(problem.JobNum * problem.MachineNum),
      SelectionMethod(parameters.SelectionMethod),
      TournamentSize(parameters.TournamentSize),
      Fitness(nullptr),
      Rank(nullptr),
      BestIndividual(nullptr),
      AverageTime(0),
      GenerationBest(0),
      BestTime(0),
      RunningBest(0),
      BestGeneration(0),
      problem_(problem),
      random_(random),
      own_decoder_(decoder) {
  // The areas hold their room's individuals of its genes; nothing larger
  // may run, and the window's hold 4000 individuals of a problem of at most
  // 50 jobs and 50 machines.
  if (PopulationSize < 1) throw Exception(kPopulationNotPositiveMessage);
  if (PopulationSize > room.rows) throw Exception(kPopulationTooLargeMessage);
  if (problem.JobNum < 1 || problem.MachineNum < 1 || GeneLength > room.genes ||
      (!decoder && (problem.JobNum > kMaxJobs || problem.MachineNum > kMaxMachines)))
    throw Exception(kProblemTooLargeMessage);
  // Rates outside 0 ... 1 are refused before a run; keep the elites within
  // the population whatever this object is handed.
  EliteNum = std::clamp(EliteNum, 0, PopulationSize);

  // The rows lie in each area one after another, each starting a cache
  // line: the rows of a small problem share pages, and a run touches only
  // what it uses. Parents and Children take turns at the first two areas;
  // Work is the third.
  const std::ptrdiff_t stride = GeneRowRoom(GeneLength);
  const std::ptrdiff_t area = std::ptrdiff_t(room.rows) * GeneRowRoom(room.genes);
  // The rows in use are cleared now, so that the run finds their memory
  // there rather than a generation meeting it for the first time.
  for (int a = 0; a < 3; ++a)
    std::memset(areas_ + a * area, 0, sizeof(std::int32_t) * std::size_t(stride * PopulationSize));
  generation_rows_[0] = GeneRows(areas_, stride);
  generation_rows_[1] = GeneRows(areas_ + area, stride);
  Parents = generation_rows_[0];
  Children = generation_rows_[1];
  Work = GeneRows(areas_ + 2 * area, stride);

  // Without memory for one of the arrays, those made go again before the
  // failure reaches the caller (the window's end never returns).
  const NoMemoryEnd end = decoder ? NoMemoryEnd::kRaise : NoMemoryEnd::kWindow;
  try {
    MakeArrays(end);
  } catch (...) {
    ReleaseArrays();
    throw;
  }
}

void TGaOperation::MakeArrays(NoMemoryEnd end) {
  Fitness = NewOwnedArray<std::int32_t>(PopulationSize, end);
  Rank = NewOwnedArray<std::int32_t>(PopulationSize, end);
  BestIndividual = NewOwnedArray<std::int32_t>(GeneLength, end);
  roulette_sums_ = NewOwnedArray<float>(PopulationSize, end);
  tournament_marks_ = NewOwnedArray<std::uint32_t>(PopulationSize, end);
  rank_keys_ = NewOwnedArray<std::uint64_t>(PopulationSize, end);
  first_in_b_ = NewOwnedArray<std::int32_t>(problem_.JobNum, end);
  next_in_b_ = NewOwnedArray<std::int32_t>(GeneLength, end);
  spare_row_ = NewOwnedArray<std::int32_t>(GeneLength, end);
  copy_of_ = NewOwnedArray<std::int32_t>(PopulationSize, end);
  parent_makespan_ = NewOwnedArray<std::int32_t>(PopulationSize, end);
}

void TGaOperation::SeparateChildren(bool copy) {
  if (!(Children == Parents)) return;
  Children = Parents == generation_rows_[0] ? generation_rows_[1] : generation_rows_[0];
  if (copy)
    for (int i = 0; i < PopulationSize; ++i)
      std::memcpy(Children[i], Parents[i], sizeof(std::int32_t) * std::size_t(GeneLength));
}

ScheduleDecoder& TGaOperation::Decoder() const { return own_decoder_ ? *own_decoder_ : CurrentDecoder(); }

TGaOperation::~TGaOperation() { ReleaseArrays(); }

void TGaOperation::ReleaseArrays() {
  delete[] Fitness;
  delete[] Rank;
  delete[] BestIndividual;
  delete[] roulette_sums_;
  delete[] tournament_marks_;
  delete[] rank_keys_;
  delete[] first_in_b_;
  delete[] next_in_b_;
  delete[] spare_row_;
  delete[] copy_of_;
  delete[] parent_makespan_;
}
