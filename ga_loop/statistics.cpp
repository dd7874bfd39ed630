// Statistics: the generation's best and mean and the run's best so far,
// right after each Evaluate; a benchmark's optimum ends the run.
#include <cstring>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"

void TGaOperation::Statistics(std::int32_t generation) {
  // 1 - The generation's best.
  GenerationBest = Fitness[Rank[0]];
  // 2 - The run's best: only a strict improvement replaces it, so
  // BestGeneration is the first generation that reached the final best.
  if (generation == 0 || GenerationBest < BestTime) {
    BestTime = GenerationBest;
    BestGeneration = generation;
    std::memcpy(BestIndividual, Parents[Rank[0]], sizeof(std::int32_t) * GeneLength);
  }
  // 3 - The mean: the sum as a 32-bit integer (wrapping as such), divided in
  // extended precision, kept as a 32-bit float.
  std::uint32_t sum = 0;
  for (int i = 0; i < PopulationSize; ++i) sum += std::uint32_t(Fitness[i]);
  AverageTime = float(static_cast<long double>(std::int32_t(sum)) / PopulationSize);
  // 4 - The optimum test of a benchmark.
  const std::int32_t problem = JspProblem->ProblemNo;
  if (problem >= 0 && problem < kBenchmarkCount && GenerationBest == kBenchmarkInstances[problem].Optimum)
    JspProblem->OptimumFound = 1;
}
