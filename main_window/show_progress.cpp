// ShowProgress: after each generation, one point on each line of the
// convergence chart, the progress bar, the counter and a short status in the
// log, each repainted at once: the run holds the thread, so nothing else
// would paint them.
#include "ga_loop/ga_operation.h"
#include "main_window/form1.h"
#include "main_window/texts.h"
#include "platform/conversions.h"

void TGaOperation::ShowProgress(std::int32_t generation) {
  // The generation as text, also each point's axis label.
  const std::string label = IntToStr(generation);
  // Best, average and the hidden floor 20 below the best, which
  // keeps the best line off the chart's lower edge.
  TChart* chart = Form1->Chart1;
  chart->Series(0)->AddPoint(generation, GenerationBest, label);
  chart->Series(1)->AddPoint(generation, double(AverageTime), label);
  chart->Series(2)->AddPoint(generation, GenerationBest - 20.0, label);
  chart->Refresh();
  // The progress bar and the counter.
  Form1->ProgressBar1->SetPosition(generation);
  Form1->Label8->SetCaption(label);
  Form1->Label8->Refresh();
  // The status lines.
  TMemoLines& log = Form1->Memo1->Lines;
  log.Clear();
  log.Add(kRunningLine);
  log.Add("");
  log.Add(GenerationBestLine(GenerationBest));
  log.Add("");
  log.Add(GenerationAverageLine(AverageTime));
  Form1->Memo1->Refresh();
}
