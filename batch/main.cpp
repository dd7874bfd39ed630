// corvane-batch: Corvane's runs from the command line, many seeds at once.
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "batch/commands/command_table.h"
#include "batch/commands/worker.h"
#include "batch/posix/checked_output.h"
#include "main_window/form1.h"
#include "platform/application.h"
#include "platform/conversions.h"

int main(int argc, char** argv) {
  const std::optional<WorkerSetup> worker = TakeWorkerSetup();
  KeepStandardDescriptorsTaken();
  // Read once, before the application, whose platform depends on it.
  const ParsedCommandLine command_line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // The window is built but never shown: no display is needed. Only a
  // worker that saves charts draws it, and report its figures; the checks,
  // the runs and the other outputs never draw.
  UseHiddenPlatform(worker ? WorkerSavesCharts(command_line) : ProgramDraws(command_line));
  SilencePlatformWarnings();
  TApplication application(argc, argv);
  application.Initialize();
  // Command lines write decimals with a point, whatever the locale.
  SetDecimalSeparator('.');
  Form1 = new TForm1;
  DescriptorStream out(STDOUT_FILENO);
  const int status = worker ? RunBatchWorker(command_line, *worker, std::cin, out, std::cerr)
                            : RunBatchProgram(command_line, out, std::cerr);
  delete Form1;
  Form1 = nullptr;
  return status;
}
