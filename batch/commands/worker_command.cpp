#include "batch/commands/worker_command.h"

#include "batch/commands/command_table.h"
#include "batch/commands/runs_command.h"
#include "batch/posix/signal_watch.h"
#include "platform/exit_status.h"

namespace {

// The runs a worker's command line asks for: its arguments are always the
// runs' own (WorkerArguments, ExperimentArguments); none for another.
const RunsCommand* RunsOf(const ParsedCommandLine& command_line) {
  return command_line.help ? nullptr : dynamic_cast<const RunsCommand*>(command_line.command.get());
}

}  // namespace

bool WorkerSavesCharts(const ParsedCommandLine& command_line) {
  // A command line refused saves nothing: RunBatchWorker says why.
  const RunsCommand* runs = RunsOf(command_line);
  return runs && runs->SavesCharts();
}

int RunBatchWorker(const ParsedCommandLine& command_line, const WorkerSetup& setup, std::istream& commands,
                   std::ostream& records, std::ostream& err, ChartsWorker charts_worker) {
  const WriteSignalsIgnored write_signals;
  const RunsCommand* runs = RunsOf(command_line);
  if (!runs) {
    err << "corvane-batch: "
        << (command_line.command ? "a worker makes runs; its command line asks for none"
                                 : command_line.usage_error)
        << std::endl;
    return kRefused;
  }
  try {
    if (runs->SavesCharts()) {
      if (charts_worker) return charts_worker(runs->Request(), setup, commands, records, err);
      err << "corvane-batch: the runs that save charts are corvane-batch-draw's to make" << std::endl;
      return kRefused;
    }
    return runs->RunWorker(setup, commands, records);
  } catch (...) {
    return FailureStatus(std::current_exception(), err);
  }
}
