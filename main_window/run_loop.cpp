// Run: generation 0 from the initial population, then generations 1 ...
// GenerationSize bred and evaluated, each shown; a benchmark stops at its
// known optimum, and an installed generation observer may end it sooner.
// The end message goes into the log.
#include "ga_loop/ga_operation.h"
#include "ga_loop/generation_observer.h"
#include "init/jsp_problem.h"
#include "main_window/form1.h"
#include "main_window/texts.h"

void TGaOperation::Run() {
  GenerationObserver* const observer = InstalledGenerationObserver();
  const bool shown = !observer || observer->ShowsGenerations();
  // The generation loop.
  std::int32_t i = 0;
  bool stopped = false;
  while (i <= GenerationSize && !JspProblem->OptimumFound && !stopped) {
    if (i > 0) Reproduce();
    Evaluate();
    Statistics(i);
    if (shown) ShowProgress(i);
    if (observer) {
      const GenerationFigures figures{i,
                                      GenerationBest,
                                      AverageTime,
                                      BestTime,
                                      BestGeneration,
                                      std::int64_t(PopulationSize) * (i + 1),
                                      PopulationSize,
                                      JspProblem->OptimumFound != 0,
                                      i >= GenerationSize};
      stopped = observer->EndsAfter(figures);
    }
    ++i;
  }
  // The end message.
  TMemoLines& log = Form1->Memo1->Lines;
  log.Clear();
  if (JspProblem->OptimumFound) {
    log.Add(OptimumReachedLine(i - 1));
    log.Add("");
    Form1->ProgressBar1->SetPosition(Form1->ProgressBar1->Max());
  } else {
    log.Add(kAllGenerationsLine);
    log.Add("");
  }
}
