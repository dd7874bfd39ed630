// START: checks the input, prepares the display and the seed, builds the
// problem and the GA, runs it, reports, and makes the window ready again.
// The whole run holds the window's thread.
#include "engine/texts.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"
#include "main_window/display.h"
#include "main_window/form1.h"
#include "main_window/parameter_checks.h"
#include "main_window/parameter_fields.h"
#include "main_window/texts.h"
#include "platform/application.h"
#include "platform/halt.h"
#include "platform/message_box.h"

namespace {

// Destroys the run's objects and makes the window ready for the next START,
// also when a step of the run fails.
struct RunEnd {
  ~RunEnd() {
    delete JspProblem;
    JspProblem = nullptr;
    delete GaOperation;
    GaOperation = nullptr;
    Form1->Button1->SetEnabled(true);
    Form1->ProgressBar1->SetPosition(0);
    Form1->Label8->SetCaption("0");
    Form1->Label8->Refresh();
    // The run did not read the input made while it held the window.
    DiscardWaitingInput();
  }
};

}  // namespace

void TForm1::Button1Click(TObject*) {
  // The checks; a refusal has shown its message.
  if (!CheckParameters()) return;
  // Running: START locked, the display reset, the seed installed.
  // From here on, whatever fails, the objects go and START comes back (the
  // failure then shows in the error box).
  Button1->SetEnabled(false);
  RunEnd run_end;
  InitDisplay();
  // The problem, whose size the GA reads, then the GA.
  try {
    JspProblem = new TJspProblem(StringGrid2->RowCount(), StringGrid2->ColCount(), RadioGroup1->ItemIndex());
    GaOperation = new TGaOperation(GaParametersFromFields());
  } catch (...) {
    ShowMessage(kStartNoMemoryMessage);
    Halt(-1);
  }
  // The run and the report.
  JspProblem->ReadFromGrid(*StringGrid2);
  GaOperation->InitPopulation();
  GaOperation->Run();
  JspProblem->ShowResult();
}
