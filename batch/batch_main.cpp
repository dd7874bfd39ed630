// corvane-batch: Corvane's runs from the command line, many seeds at once.
// It maps no Qt library: a command line that draws (report, gantt, the runs
// that save the window's charts) or exports runs is handed to
// corvane-batch-draw.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <iostream>

#include "batch/commands/command_table.h"
#include "batch/commands/hand_over.h"
#include "batch/commands/worker_command.h"
#include "batch/posix/checked_output.h"
#include "batch/runs/worker_server.h"
#include "platform/output_files.h"

namespace {

ParsedCommandLine ParsedArguments(const std::vector<std::string>& args) {
  return ParseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()));
}

// The program, the parent and each worker alike, with its command line read
// once (an --experiment from a pipe cannot be read twice); a worker has the
// variable kWorkerVariable set.
int Run(const ParsedCommandLine& command_line) {
  const std::optional<WorkerSetup> worker = TakeWorkerSetup();
  // Once the command line is read, the user's locale for the system's
  // messages, as corvane-batch-draw's application takes it then, and
  // numbers in the C form whatever it is.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  DescriptorStream out(STDOUT_FILENO);
  return worker ? RunBatchWorker(command_line, *worker, std::cin, out, std::cerr, nullptr)
                : RunBatchProgram(command_line, out, std::cerr);
}

// A worker, as the worker server starts it.
int Program(const std::vector<std::string>& args) {
  return StatusOfProgram([&] { return Run(ParsedArguments(args)); }, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> served = ServeWhenServer(Program)) return *served;
  // An ending signal removes the files being written and reaps the worker
  // server, which outside the runs has no worker, before the program ends.
  RemoveTemporaryFilesOnSignals(EndWorkerServer);
  KeepStandardDescriptorsTaken();
  const int status = StatusOfProgram(
      [&] {
        const std::vector<std::string> args(argv, argv + argc);
        const ParsedCommandLine command_line = ParsedArguments(args);
        const bool worker = std::getenv(kWorkerVariable) != nullptr;
        if (!worker && ProgramDraws(command_line)) return HandOverToDrawingProgram(std::cerr);
        // Workers are forked from a copy of this process made now, before it
        // has a thread.
        if (!worker && ProgramStartsWorkers(command_line)) ForkWorkerServer(Program);
        return Run(command_line);
      },
      std::cerr);
  // The program ends after its children.
  EndWorkerServer();
  return status;
}
