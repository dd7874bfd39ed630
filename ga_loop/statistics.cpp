// Statistics: the generation's best and mean and the run's best so far,
// right after each Evaluate; a benchmark's optimum ends the run.
#include <cstring>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"

void TGaOperation::Statistics(std::int32_t generation) {
  // The generation's best.
  GenerationBest = Fitness[Rank[0]];
  // The run's best: only a strict improvement replaces it, so
  // BestGeneration is the first generation that reached the final best.
  if (generation == 0 || GenerationBest < BestTime) {
    BestTime = GenerationBest;
    BestGeneration = generation;
    std::memcpy(BestIndividual, Parents[Rank[0]], sizeof(std::int32_t) * GeneLength);
  }
  // The mean: the sum in 64 bits (4000 makespans below 2^31 cannot
  // overflow it; a 32-bit sum would wrap and show a mean below the best),
  // divided in extended precision, kept as a 32-bit float.
  std::int64_t sum = 0;
  for (int i = 0; i < PopulationSize; ++i) sum += Fitness[i];
  AverageTime = float(static_cast<long double>(sum) / PopulationSize);
  // The optimum test of a benchmark.
  const std::int32_t problem = problem_.ProblemNo;
  if (problem >= 0 && problem < kBenchmarkCount && GenerationBest == kBenchmarkInstances[problem].Optimum)
    problem_.OptimumFound = 1;
}
