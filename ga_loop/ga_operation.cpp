#include "ga_loop/ga_operation.h"

#include <algorithm>
#include <cmath>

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

  Fitness = NewOwnedArray<std::int32_t>(PopulationSize);
  Rank = NewOwnedArray<std::int32_t>(PopulationSize);
  BestIndividual = NewOwnedArray<std::int32_t>(GeneLength);
  roulette_sums_ = NewOwnedArray<float>(PopulationSize);
  tournament_marks_ = NewOwnedArray<std::uint32_t>(PopulationSize);
}

TGaOperation::~TGaOperation() {
  delete[] Fitness;
  delete[] Rank;
  delete[] BestIndividual;
  delete[] roulette_sums_;
  delete[] tournament_marks_;
}
