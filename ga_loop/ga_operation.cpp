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

  // The rows lie in each area one after another, each starting a cache
  // line: the rows of a small problem share pages, and a run touches only
  // what it uses. Parents and Children take turns at the first two areas;
  // Work is the third.
  const std::ptrdiff_t stride = GeneRowRoom(GeneLength);
  // The rows in use are cleared now, so that the run finds their memory
  // there rather than a generation meeting it for the first time.
  for (auto& area : areas_) std::memset(area, 0, sizeof(std::int32_t) * std::size_t(stride * PopulationSize));
  generation_rows_[0] = GeneRows(areas_[0], stride);
  generation_rows_[1] = GeneRows(areas_[1], stride);
  Parents = generation_rows_[0];
  Children = generation_rows_[1];
  Work = GeneRows(areas_[2], stride);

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
}
