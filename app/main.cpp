// Corvane: a job-shop scheduling workbench driven by a genetic algorithm.
#include "app/startup.h"
#include "main_window/form1.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  return StartUp([] { return Form1 = new TForm1; });
}
