// corvane-batch-draw: corvane-batch with Qt and the window, for the command
// lines that draw (report's figures, gantt's chart, the charts of the runs
// with --charts), which corvane-batch hands to it; it carries out every
// other command line as corvane-batch does.
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "batch/commands/command_table.h"
#include "batch/commands/worker_command.h"
#include "batch/drawing/window_runs.h"
#include "batch/posix/checked_output.h"
#include "batch/runs/worker_server.h"
#include "main_window/form1.h"
#include "platform/application.h"
#include "platform/conversions.h"
#include "platform/output_files.h"

namespace {

ParsedCommandLine ParsedArguments(const std::vector<std::string>& args) {
  return ParseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()));
}

// The program, the parent and each worker alike, with its command line read
// once (an --experiment from a pipe cannot be read twice); a worker has the
// variable kWorkerVariable set.
int Run(const std::vector<std::string>& args, const ParsedCommandLine& command_line) {
  const std::optional<WorkerSetup> worker = TakeWorkerSetup();
  // The window is built but never shown: no display is needed. Only a
  // worker that saves charts draws it, and report and gantt their
  // pictures; the checks and the other outputs never draw.
  UseHiddenPlatform(worker ? WorkerSavesCharts(command_line) : ProgramDraws(command_line));
  SilencePlatformWarnings();
  std::vector<std::string> texts = args;
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  int argc = int(texts.size());
  TApplication application(argc, argv.data());
  application.Initialize();
  // Command lines write decimals with a point, whatever the locale.
  SetDecimalSeparator('.');
  Form1 = new TForm1;
  DescriptorStream out(STDOUT_FILENO);
  const int status = worker ? RunBatchWorker(command_line, *worker, std::cin, out, std::cerr, RunChartsWorker)
                            : RunBatchProgram(command_line, out, std::cerr);
  delete Form1;
  Form1 = nullptr;
  return status;
}

// A worker, as the worker server starts it.
int Program(const std::vector<std::string>& args) {
  return StatusOfProgram([&] { return Run(args, ParsedArguments(args)); }, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> served = ServeWhenServer(Program)) return *served;
  // An ending signal removes the files being written (the report's, the
  // charts) and reaps the worker server.
  RemoveTemporaryFilesOnSignals(EndWorkerServer);
  KeepStandardDescriptorsTaken();
  const int status = StatusOfProgram(
      [&] {
        const std::vector<std::string> args(argv, argv + argc);
        // Read before the application, whose platform depends on it.
        const ParsedCommandLine command_line = ParsedArguments(args);
        // Workers are forked from a copy of this process made now, before it
        // has a thread or anything of Qt.
        if (!std::getenv(kWorkerVariable) && ProgramStartsWorkers(command_line)) ForkWorkerServer(Program);
        return Run(args, command_line);
      },
      std::cerr);
  // The program ends after its children.
  EndWorkerServer();
  return status;
}
