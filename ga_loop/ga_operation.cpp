#include "ga_loop/ga_operation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "init/jsp_problem.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/message_box.h"

TGaOperation* GaOperation = nullptr;

namespace {

// An owned array, zeroed; no memory ends the program as the window reports it.
template <class T>
T* NewArray(std::int32_t count) {
  T* array = new (std::nothrow) T[std::max(count, 1)]();
  if (!array) {
    ShowMessage("Memory Allocation Error");
    Halt(-1);
  }
  return array;
}

}  // namespace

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
  if (PopulationSize < 1) throw Exception("0 < Population Size にしてください");
  if (PopulationSize > kMaxPopulation) throw Exception(kPopulationTooLargeMessage);
  if (JspProblem->JobNum < 1 || JspProblem->MachineNum < 1 || JspProblem->JobNum > kMaxJobs ||
      JspProblem->MachineNum > kMaxMachines)
    throw Exception(kProblemTooLargeMessage);
  // Rates outside 0 ... 1 are refused before a run; keep the elites within
  // the population whatever this object is handed.
  EliteNum = std::clamp(EliteNum, 0, PopulationSize);

  Fitness = NewArray<std::int32_t>(PopulationSize);
  Rank = NewArray<std::int32_t>(PopulationSize);
  BestIndividual = NewArray<std::int32_t>(GeneLength);
  roulette_sums_ = NewArray<float>(PopulationSize);
  tournament_marks_ = NewArray<std::uint32_t>(PopulationSize);
}

TGaOperation::~TGaOperation() {
  delete[] Fitness;
  delete[] Rank;
  delete[] BestIndividual;
  delete[] roulette_sums_;
  delete[] tournament_marks_;
}
