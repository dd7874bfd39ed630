// Run: the generation loop (RunGenerations), each generation shown unless an
// installed generation observer says otherwise, and the end message in the
// log.
#include "engine/run_log.h"
#include "ga_loop/ga_operation.h"
#include "ga_loop/generation_observer.h"
#include "init/jsp_problem.h"
#include "main_window/form1.h"

void TGaOperation::Run() {
  GenerationObserver* const observer = InstalledGenerationObserver();
  const bool shown = !observer || observer->ShowsGenerations();
  const std::int32_t generations = RunGenerations(observer, shown ? &TGaOperation::ShowProgress : nullptr);
  // The end message.
  TMemoLines& log = Form1->Memo1->Lines;
  log.Clear();
  for (const std::string& line : EndMessageLines(Problem().OptimumFound != 0, generations - 1)) log.Add(line);
  if (Problem().OptimumFound) Form1->ProgressBar1->SetPosition(Form1->ProgressBar1->Max());
}
