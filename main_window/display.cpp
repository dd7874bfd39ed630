#include "main_window/display.h"

#include "ga_loop/random_source.h"
#include "main_window/form1.h"
#include "platform/conversions.h"

void InitDisplay() {
  TForm1& form = *Form1;
  // The progress bar runs from 0 to Generation Size.
  form.ProgressBar1->SetMin(0);
  form.ProgressBar1->SetMax(StrToInt(form.Edit2->Text()));
  // The log.
  form.Memo1->Lines.Clear();
  // The convergence lines, the floor and both Gantt series.
  form.Chart1->Series(0)->Clear();
  form.Chart1->Series(1)->Clear();
  form.Chart1->Series(2)->Clear();
  form.Series3->Clear();
  form.Series4->Clear();
  // No zoom or scroll left over from before.
  form.Chart1->UndoZoom();
  form.Chart2->UndoZoom();
  form.Chart3->UndoZoom();
  // Shown at once: the run holds the thread from here on.
  form.Memo1->Refresh();
  form.Chart1->Refresh();
  form.Chart2->Refresh();
  form.Chart3->Refresh();
  // The counter: 0 over Generation Size as typed.
  form.Label10->SetCaption(form.Edit2->Text());
  form.Label8->SetCaption("0");
  form.Label8->Refresh();
  form.Label10->Refresh();
  // The "GA Results" page, painted now so the run is seen on it.
  form.PageControl2->SetActivePage(form.TabSheet3);
  form.PageControl2->Refresh();
  // The run's seed.
  SetRandomSeed();
}
