// RunGenerations: generation 0 from the initial population, then
// generations 1 ... GenerationSize bred and evaluated; a benchmark stops at
// its known optimum, and an observer may end the run sooner.
#include "ga_loop/ga_operation.h"
#include "ga_loop/generation_observer.h"
#include "init/jsp_problem.h"

std::int32_t TGaOperation::RunGenerations(GenerationObserver* observer,
                                          void (TGaOperation::*show)(std::int32_t)) {
  std::int32_t i = 0;
  bool stopped = false;
  while (i <= GenerationSize && !problem_.OptimumFound && !stopped) {
    if (i > 0) Reproduce();
    Evaluate();
    Statistics(i);
    if (show) (this->*show)(i);
    if (observer) {
      const GenerationFigures figures{i,
                                      GenerationBest,
                                      AverageTime,
                                      BestTime,
                                      BestGeneration,
                                      std::int64_t(PopulationSize) * (i + 1),
                                      PopulationSize,
                                      problem_.OptimumFound != 0,
                                      i >= GenerationSize};
      stopped = observer->EndsAfter(figures);
    }
    ++i;
  }
  return i;
}
