// Run: generation 0 from the initial population, then generations 1 ...
// GenerationSize bred and evaluated, each shown; a benchmark stops at its
// known optimum, and a generation check (run_stop.h) may end it sooner.
// The end message goes into the log.
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"
#include "main_window/form1.h"
#include "main_window/run_stop.h"
#include "main_window/texts.h"

namespace {
GenerationCheck generation_check;
}

void SetGenerationCheck(GenerationCheck check) { generation_check = std::move(check); }

void TGaOperation::Run() {
  // 1, 2 - The generation loop.
  std::int32_t i = 0;
  bool stopped = false;
  while (i <= GenerationSize && !JspProblem->OptimumFound && !stopped) {
    if (i > 0) Reproduce();
    Evaluate();
    Statistics(i);
    ShowProgress(i);
    stopped = generation_check && generation_check(i);
    ++i;
  }
  // 3 - The end message.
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
