// Run: generation 0 from the initial population, then generations 1 ...
// GenerationSize bred and evaluated, each shown; a benchmark stops at its
// known optimum. Statistics keeps the run's best.
#include <cstring>

#include "benchmarks/benchmark_instances.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"
#include "main_window/form1.h"
#include "platform/conversions.h"

void TGaOperation::Run() {
  // 1, 2 - The generation loop.
  std::int32_t i = 0;
  while (i <= GenerationSize && !JspProblem->OptimumFound) {
    if (i > 0) Reproduce();
    Evaluate();
    Statistics(i);
    ShowProgress(i);
    ++i;
  }
  // 3 - The end message.
  TMemoLines& log = Form1->Memo1->Lines;
  log.Clear();
  if (JspProblem->OptimumFound) {
    log.Add("第" + IntToStr(i - 1) + "世代で最適解を得ました");
    log.Add("");
    Form1->ProgressBar1->SetPosition(Form1->ProgressBar1->Max());
  } else {
    log.Add("指定世代を終了しました");
    log.Add("");
  }
}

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
