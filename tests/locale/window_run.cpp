// One START on ft06 with a fixed clock, as a person makes it in the window,
// under whatever locale the environment sets. Prints the parameter fields as
// the window shows them, then the log the run leaves.
#include <cstdio>
#include <cstdlib>

#include "main_window/form1.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/conversions.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  SilencePlatformWarnings();
  TApplication application(argc, argv);
  application.Initialize();
  Form1 = new TForm1;
  Form1->Show();
  SetCalendarClock([] { return std::int64_t(1766400000); });
  for (TEdit* field : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5, Form1->Edit6})
    std::printf("%s ", field->Text().c_str());
  std::printf("\n");
  // A typed rate, written as the locale writes decimals.
  Form1->Edit4->SetText(std::string("0") + DecimalSeparator() + "05");
  Form1->RadioGroup1->SetItemIndex(0);
  Form1->Button1->Click();
  std::printf("%s", Form1->Memo1->Lines.Text().c_str());
  delete Form1;
  return 0;
}
