/*
 * Carries one command line from its arguments to an exit status. After parsing, help, merging and
 * experiments branch off; a single problem is put into the window, checked, has its outputs tried,
 * and goes to worker processes as a job. The finished runs come back as one list, which is printed
 * and traced only when the workers are done. Refusals travel as exceptions to RunBatchProgram,
 * which words them, while failed outputs are returned as statuses.
 */
#include "batch/batch_program.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <sstream>

#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/batch_run.h"
#include "batch/checked_output.h"
#include "batch/exit_status.h"
#include "batch/experiment_program.h"
#include "batch/experiment_runner.h"
#include "batch/instance_file.h"
#include "batch/signal_watch.h"
#include "batch/worker_pool.h"
#include "ga_loop/random_source.h"
#include "platform/output_files.h"

namespace {

// A bar on standard error while runs finish, when it is a terminal.
class ProgressBar {
 public:
  // A single run or a redirected standard error gets no bar, so no control characters land in a
  // log file. It also keeps a count of zero out of Show's division.
  explicit ProgressBar(int runs) : runs_(runs), shown_(runs > 1 && isatty(STDERR_FILENO)) {}
  ~ProgressBar() { Hide(); }
  void Show(int done) {
    if (!shown_) return;
    constexpr int kWidth = 40;
    // With 12 of 30 runs done, 12 * 40 / 30 gives 16 marks, and the empty string padded to 24
    // fills the rest.
    const int filled = done * kWidth / runs_;
    std::fprintf(stderr, "\r[%.*s%*s] %d/%d", filled, "########################################",
                 kWidth - filled, "", done, runs_);
    std::fflush(stderr);
    showing_ = true;
  }
  // Clears the bar's line, for a message or the end.
  void Hide() {
    // The carriage return goes to the line's start and the escape sequence erases to its end. With
    // no bar showing nothing is written, so a second call is harmless.
    if (showing_) std::fputs("\r\033[K", stderr);
    showing_ = false;
  }

 private:
  int runs_;
  bool shown_;
  bool showing_ = false;
};

// Standard output flushed: the status, with the reason on err unless the
// reader closed the pipe, which ends the program quietly, as filters end.
int FlushStandardOutput(std::ostream& out, std::ostream& err) {
  const int error = FlushError(out);
  if (error == 0) return kDone;
  if (error == EPIPE) return kEndedBySignal + SIGPIPE;
  err << "corvane-batch: standard output: " << std::strerror(error) << '\n';
  return kOutputFailed;
}

// Every output is checked before the first run, the charts folder made.
bool OutputsCanBeWritten(const BatchOptions& options, const std::ostream& out, std::ostream& err) {
  if (const int reason = UnwritableReason(out)) {
    err << "corvane-batch: standard output: " << std::strerror(reason) << '\n';
    return false;
  }
  // Names the output being checked, so that one handler can word either failure; it must change
  // before the next check starts.
  const char* option = "--trace";
  try {
    if (!options.trace_file.empty()) CheckOutputFile(options.trace_file);
    option = "--charts";
    if (!options.charts_dir.empty()) MakeOutputFolder(options.charts_dir);
  } catch (const OutputError& e) {
    err << "corvane-batch: " << option << ": " << e.what() << '\n';
    return false;
  }
  return true;
}

// The finished runs on standard output, then in the trace file, each output
// written whatever became of the other; the status.
int WriteOutputs(const BatchOptions& options, const std::vector<RunResult>& runs, std::ostream& out,
                 std::ostream& err) {
  // With no finished run nothing is printed and an existing trace file is left alone.
  if (runs.empty()) return kDone;
  if (options.json) {
    WriteJson(out, options, runs);
  } else if (options.runs == 1) {
    WriteLog(out, runs.front());
  } else {
    WriteTable(out, options, runs);
  }
  int status = FlushStandardOutput(out, err);
  if (!options.trace_file.empty()) {
    std::ostringstream trace;
    WriteTrace(trace, runs);
    try {
      WriteOutputFile(options.trace_file, trace.str());
    } catch (const OutputError& e) {
      err << "corvane-batch: --trace: " << e.what() << '\n';
      // This replaces the status of standard output, even that of a closed pipe.
      status = kOutputFailed;
    }
  }
  return status;
}

// The options with the target "ub" made the problem's upper bound.
BatchOptions WithTarget(BatchOptions options) {
  // The copy is changed, not the caller's options. An unknown bound is refused here, before a
  // worker starts.
  if (!options.budgets.target_upper_bound) return options;
  const ExperimentInstance& problem = options.experiment.instances.front();
  const std::optional<MakespanBounds> bounds = KnownBounds(problem);
  if (!bounds) throw UsageError("--target ub: no upper bound is known for " + problem.text);
  options.budgets.target = bounds->upper;
  options.budgets.target_upper_bound = false;
  return options;
}

int MakeRuns(const BatchOptions& options, const std::optional<MemoryFile>& problem, std::ostream& out,
             std::ostream& err) {
  // Without --seed the first seed comes from the clock, as in the window.
  std::optional<int> first_seed = options.seed;
  // The clock is asked once, in this process, so that all the runs are counted from one seed.
  if (!first_seed) {
    SetRandomSeed();
    first_seed = RandomSeed;
  }
  // The path is empty when there is no memory file; WorkerArguments names a benchmark instead of
  // using it.
  const WorkerJob job{WorkerArguments(options, problem ? problem->Path() : ""),
                      CountedRuns(options.runs, *first_seed), options.jobs, options.ShowsGenerations()};
  ProgressBar bar(options.runs);
  const SignalWatch watch;
  WorkerEvents events;
  events.progress = [&](int done) { bar.Show(done); };
  events.tell = [&](const std::string& message) {
    bar.Hide();
    err << message << '\n';
  };
  const WorkerOutcome outcome = RunInWorkers(job, watch, events);
  bar.Hide();
  const int written = WriteOutputs(options, outcome.finished, out, err);
  // The signal is looked at only after the outputs are written, and outranks them: with SIGTERM
  // the status is 143 even when the trace failed too.
  if (const int signal = watch.Caught()) {
    err << "corvane-batch: ended by signal " << signal << " (" << strsignal(signal) << "); "
        << outcome.finished.size() << " of " << options.runs << " runs finished\n";
    return kEndedBySignal + signal;
  }
  if (outcome.output_failed) return kOutputFailed;
  if (written != kDone) return written;
  return outcome.failed ? kRunFailed : kDone;
}

}  // namespace

int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Lives for the whole call, since FlushStandardOutput can see EPIPE only if a write to a closed
  // pipe fails instead of ending the process.
  const WriteSignalsIgnored write_signals;
  BatchOptions options;
  try {
    options = ParseBatchOptions(args);
  } catch (const UsageError& e) {
    err << "corvane-batch: " << e.what() << "\nTry 'corvane-batch --help'.\n";
    return kRefused;
  }
  if (options.help) {
    out << (options.merge ? MergeHelpText() : BatchHelpText());
    return FlushStandardOutput(out, err);
  }
  try {
    if (options.merge) return RunMergeProgram(options, out, err);
    if (options.IsExperiment()) return RunExperimentProgram(options, out, err);
    const std::optional<MemoryFile> problem = PrepareWindow(options);
    // Converting ends before START's checks, so parameters that only those would refuse do not
    // stop it.
    if (!options.write_problem_file.empty()) {
      try {
        WriteOutputFile(options.write_problem_file, ProblemFileText());
      } catch (const OutputError& e) {
        err << "corvane-batch: --write-problem-file: " << e.what() << '\n';
        return kOutputFailed;
      }
      return kDone;
    }
    // START's checks come before the outputs, so a problem they refuse leaves no new charts folder
    // behind.
    CheckBeforeRuns(options);
    if (!OutputsCanBeWritten(options, out, err)) return kOutputFailed;
    return MakeRuns(WithTarget(options), problem, out, err);
  } catch (const UsageError& e) {
    err << "corvane-batch: " << e.what() << '\n';
    return kRefused;
  } catch (const Refusal& refusal) {
    WriteRefusal(err, refusal);
    return kRefused;
  } catch (const std::bad_alloc&) {
    err << "Memory Allocation Error!\n";
    return kMemoryExhausted;
  }
}
