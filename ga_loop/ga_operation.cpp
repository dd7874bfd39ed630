#include "ga_loop/ga_operation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "init/jsp_problem.h"
#include "init/owned_array.h"
#include "init/texts.h"
#include "platform/exceptions.h"

TGaOperation* GaOperation = nullptr;

TGaOperation::TGaOperation(const GaParameters& parameters)
    : PopulationSize(parameters.PopulationSize),
      GenerationSize(parameters.GenerationSize),
      CrossoverRate(parameters.CrossoverRate),
      MutationRate(parameters.MutationRate),
      EliteRate(parameters.EliteRate),
      // The product of the whole number and the float rate is exact in
      // extended precision; truncated toward zero.
      EliteNum(std::int32_t(std::trunc(static_cast<long double>(PopulationSize) * EliteRate))),
      GeneLength(JspProblem->JobNum * JspProblem->MachineNum),
      SelectionMethod(parameters.SelectionMethod),
      TournamentSize(parameters.TournamentSize),
      AverageTime(0),
      GenerationBest(0),
      BestTime(0),
      RunningBest(0),
      BestGeneration(0) {
  // The areas hold 4000 individuals of 2500 genes; nothing larger may run.
  if (PopulationSize < 1) throw Exception(kPopulationNotPositiveMessage);
  if (PopulationSize > kMaxPopulation) throw Exception(kPopulationTooLargeMessage);
  if (JspProblem->JobNum < 1 || JspProblem->MachineNum < 1 || JspProblem->JobNum > kMaxJobs ||
      JspProblem->MachineNum > kMaxMachines)
    throw Exception(kProblemTooLargeMessage);
  // Rates outside 0 ... 1 are refused before a run; keep the elites within
  // the population whatever this object is handed.
  EliteNum = std::clamp(EliteNum, 0, PopulationSize);

  // The areas first: rows of whole cache lines (16 genes), each starting
  // one. Without memory for them this raises std::bad_alloc, which START
  // reports as no memory for the run.
  constexpr int kLine = 16;
  const std::ptrdiff_t stride = (GeneLength + kLine - 1) / kLine * kLine, area = stride * PopulationSize;
  storage_ = new std::int32_t[std::size_t(3 * area + kLine - 1)]();
  const std::uintptr_t line = sizeof(std::int32_t) * kLine;
  std::int32_t* const first =
      storage_ + (line - reinterpret_cast<std::uintptr_t>(storage_) % line) % line / sizeof(std::int32_t);
  generation_rows_[0] = GeneRows(first, stride);
  generation_rows_[1] = GeneRows(first + area, stride);
  Parents = generation_rows_[0];
  Children = generation_rows_[1];
  Work = GeneRows(first + 2 * area, stride);

  Fitness = NewOwnedArray<std::int32_t>(PopulationSize);
  Rank = NewOwnedArray<std::int32_t>(PopulationSize);
  BestIndividual = NewOwnedArray<std::int32_t>(GeneLength);
  roulette_sums_ = NewOwnedArray<float>(PopulationSize);
  tournament_marks_ = NewOwnedArray<std::uint32_t>(PopulationSize);
  rank_keys_ = NewOwnedArray<std::uint64_t>(PopulationSize);
}

void TGaOperation::SeparateChildren(bool copy) {
  if (!(Children == Parents)) return;
  Children = Parents == generation_rows_[0] ? generation_rows_[1] : generation_rows_[0];
  if (copy)
    for (int i = 0; i < PopulationSize; ++i)
      std::memcpy(Children[i], Parents[i], sizeof(std::int32_t) * GeneLength);
}

TGaOperation::~TGaOperation() {
  delete[] Fitness;
  delete[] Rank;
  delete[] BestIndividual;
  delete[] roulette_sums_;
  delete[] tournament_marks_;
  delete[] rank_keys_;
  delete[] storage_;
}
