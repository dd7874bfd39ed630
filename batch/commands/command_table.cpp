/*
 * Carries out a parsed command line and gives the exit status. A refused line, the help, the
 * version and the instance list are answered first, in that order; anything else goes to the
 * function in the command's table row. What that function throws is turned into a message and a
 * status in one place. Two queries on the same options tell whether the program draws and whether
 * it starts workers.
 */
#include "batch/commands/command_table.h"

#include <new>

#include "batch/commands/convert.h"
#include "batch/commands/experiment.h"
#include "batch/commands/gantt.h"
#include "batch/commands/merge.h"
#include "batch/commands/report.h"
#include "batch/commands/runs.h"
#include "batch/commands/verify.h"
#include "batch/posix/checked_output.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"
#include "library/bundled_instances.h"
#include "main_window/texts.h"
#include "platform/exit_status.h"

namespace {

// Drops the output stream, which RunConvertProgram does not take, to fit the table's signature.
int RunConvert(const BatchOptions& options, std::ostream&, std::ostream& err) {
  return RunConvertProgram(options, err);
}

// The runs first, then the experiment's runs, which are the runs' command
// line with several problems or setups, records, a shard or a file.
constexpr CommandEntry kCommands[] = {
    {Command::Runs, "runs", "runs of one problem and one setup: the log, a table or JSON", false,
     RunRunsProgram},
    {Command::Runs, "experiment", "every problem x every setup x the seeds, each run written as its record",
     false, RunExperimentProgram},
    {Command::Merge, "merge", "the records below folders as one table", false, RunMergeProgram},
    {Command::Verify, "verify", "check schedules against their problem", false, RunVerifyProgram},
    {Command::Report, "report", "an experiment's tables, figures and web page", true, RunReportProgram},
    {Command::Convert, "convert", "write a problem in another form", false, RunConvert},
    {Command::Gantt, "gantt", "draw a schedule as a Gantt chart", true, RunGanttProgram},
};

}  // namespace

std::span<const CommandEntry> CommandTable() { return kCommands; }

const CommandEntry& CommandOf(const BatchOptions& options) {
  // Two rows carry Command::Runs and the search below would stop at the first, so the index
  // chooses between them and relies on their order.
  if (options.command == Command::Runs) return kCommands[options.IsExperiment() ? 1 : 0];
  for (const CommandEntry& entry : kCommands)
    if (entry.command == options.command) return entry;
  return kCommands[0];
}

int RunBatchProgram(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err) {
  // Lives until the return, so it also spans the flushes and the messages of FailureStatus.
  const WriteSignalsIgnored write_signals;
  if (!command_line.options) {
    err << "corvane-batch: " << command_line.usage_error << "\nTry 'corvane-batch --help'.\n";
    return kRefused;
  }
  const BatchOptions& options = *command_line.options;
  // Tested before the other requests, so --help together with --version prints the help.
  if (options.help) {
    out << HelpText(options.command);
    return FlushStandardOutput(out, err);
  }
  if (options.version) {
    out << "corvane-batch " CORVANE_VERSION "\n";
    return FlushStandardOutput(out, err);
  }
  if (options.list_instances) {
    WriteInstanceList(out);
    return FlushStandardOutput(out, err);
  }
  try {
    return CommandOf(options).run(options, out, err);
  } catch (...) {
    return FailureStatus(std::current_exception(), err);
  }
}

int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunBatchProgram(ParseCommandLine(args), out, err);
}

// Rethrows the exception to sort it by type, so the pointer must not be null. A type without a
// handler here leaves the function as an exception.
int FailureStatus(const std::exception_ptr& failure, std::ostream& err) {
  try {
    std::rethrow_exception(failure);
  } catch (const UsageError& e) {
    err << "corvane-batch: " << e.what() << '\n' << std::flush;
    return kRefused;
  } catch (const Refusal& refusal) {
    WriteRefusal(err, refusal);
    return kRefused;
  } catch (const RunFailure&) {
    // Gives only the status; no message is written here.
    return kRunFailed;
  } catch (const std::bad_alloc&) {
    // As the window ends when a run finds no memory: its message, then the
    // status the parent takes for it.
    err << kStartNoMemoryMessage << '\n' << std::flush;
    return kMemoryExhausted;
  }
}

bool ProgramDraws(const ParsedCommandLine& command_line) {
  // A command line refused draws nothing: RunBatchProgram says why.
  const std::optional<BatchOptions>& options = command_line.options;
  return options && !options->help && CommandOf(*options).draws;
}

// Looks at what is asked for, not at --jobs: requests that only print or write a problem file are
// excluded.
bool ProgramStartsWorkers(const ParsedCommandLine& command_line) {
  const std::optional<BatchOptions>& options = command_line.options;
  return options && options->command == Command::Runs && !options->help && !options->list_runs &&
         !options->list_instances && options->write_problem_file.empty();
}
