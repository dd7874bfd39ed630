/*
 * Makes the runs of one problem and one setup in worker processes and writes their results.
 * RunRunsProgram prepares the problem, and may end there with just a problem data file written;
 * otherwise it checks the request, the target and the outputs before any run starts. MakeRuns then
 * settles the first seed, gives the workers their job and passes the finished runs to
 * WriteOutputs, even after a signal or a failure. The status is chosen last, from what the
 * workers, the outputs and the signal watch tell.
 */
#include "batch/commands/runs.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>

#include "batch/command_line/batch_options.h"
#include "batch/commands/runs_output.h"
#include "batch/experiment/run_progress.h"
#include "batch/posix/checked_output.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"
#include "batch/runs/instance_file.h"
#include "batch/runs/worker_pool.h"
#include "ga_loop/random_source.h"
#include "library/schedule_export.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"

namespace {

// Every output is checked before the first run, the charts folder made.
bool OutputsCanBeWritten(const BatchOptions& options, const std::ostream& out, std::ostream& err) {
  // The reason is an errno number, as strerror takes it; 0 means that output can go on.
  if (const int reason = UnwritableReason(out)) {
    err << "corvane-batch: standard output: " << std::strerror(reason) << '\n';
    return false;
  }
  // Set anew before each check, so that the one handler below names the option whose path failed.
  const char* option = "--trace";
  try {
    if (!options.trace_file.empty()) CheckOutputFile(options.trace_file);
    option = "--schedule";
    if (!options.schedule_file.empty()) CheckOutputFile(options.schedule_file);
    option = "--charts";
    if (!options.charts_dir.empty()) MakeOutputFolder(options.charts_dir);
  } catch (const OutputError& e) {
    err << "corvane-batch: " << option << ": " << e.what() << '\n';
    return false;
  }
  return true;
}

// The finished runs on standard output, then in the trace and schedule
// files, each output written whatever became of the others; the status.
int WriteOutputs(const BatchOptions& options, const std::vector<RunResult>& runs, std::ostream& out,
                 std::ostream& err) {
  // With no finished run no output is touched, and kDone leaves the status to the later checks in
  // MakeRuns.
  if (runs.empty()) return kDone;
  if (options.json) {
    WriteJson(out, options, runs);
  } else if (options.runs == 1) {
    WriteLog(out, runs.front());
  } else {
    WriteTable(out, options, runs);
  }
  int status = FlushStandardOutput(out, err);
  const auto write_file = [&](const char* option, const std::string& path, const TextPieces& pieces) {
    try {
      WriteOutputFileInPieces(path, pieces);
    } catch (const OutputError& e) {
      // A closed pipe's quiet end gives way to a failure already told.
      const int failed = OutputFailureStatus(e, option, err);
      if (status == kDone || failed == kOutputFailed) status = failed;
    }
  };
  if (!options.trace_file.empty()) {
    // The trace goes out piece by piece through write, without being built as one string first.
    write_file("--trace", options.trace_file, [&](const auto& write) { WriteTrace(write, runs); });
  }
  if (!options.schedule_file.empty()) {
    std::vector<SeedSchedule> schedules;
    for (const RunResult& run : runs) schedules.push_back({run.seed, run.schedule});
    std::ostringstream csv;
    WriteScheduleCsv(csv, schedules);
    write_file("--schedule", options.schedule_file,
               [text = std::move(csv).str()](const auto& write) { write(text); });
  }
  return status;
}

// The options with the target "ub" made the problem's upper bound.
BatchOptions WithTarget(BatchOptions options) {
  // Works on its own copy, so the caller's options stay as given; without the target "ub" they
  // come back unchanged.
  if (!options.budgets.target_upper_bound) return options;
  if (!options.bounds.upper)
    throw UsageError("--target ub: no upper bound is known for " + options.experiment.instances.front().text);
  options.budgets.target = options.bounds.upper;
  // With the flag cleared the target is a plain number, and a second call would change nothing.
  options.budgets.target_upper_bound = false;
  return options;
}

int MakeRuns(const BatchOptions& options, const std::optional<MemoryFile>& problem, std::ostream& out,
             std::ostream& err) {
  // Without --seed the first seed comes from the clock, as in the window.
  std::optional<int> first_seed = options.seed;
  // SetRandomSeed leaves its seed in the global RandomSeed, which is read at once, since
  // CountedRuns needs a number.
  if (!first_seed) {
    SetRandomSeed();
    first_seed = RandomSeed;
  }
  // The values are matched by position, so they must follow the order of WorkerJob's members. The
  // workers get the path of the MemoryFile, which the caller keeps until this method returns.
  const WorkerJob job{WorkerArguments(options, problem ? problem->Path() : ""),
                      CountedRuns(options.runs, *first_seed),
                      options.jobs,
                      options.ShowsGenerations(),
                      options.ShowsSchedules(),
                      options.problem_name};
  // A single run shows no progress.
  RunProgress progress(options.runs > 1 ? stderr : nullptr);
  RunTally tally;
  tally.selected = options.runs;
  // The workers' loop gets this watch and it is asked again after the outputs, so it has to live
  // until then.
  const SignalWatch watch;
  WorkerEvents events;
  events.progress = [&](int done) {
    tally.made = done;
    progress.Show(tally);
  };
  // The progress is hidden first so that the message does not run into it; the next progress event
  // shows it again.
  events.tell = [&](const std::string& message) {
    progress.Hide();
    err << message << '\n';
  };
  const WorkerOutcome outcome = RunInWorkers(job, watch, events);
  progress.Hide();
  // Whatever runs did finish are written before the status is looked at, so a signal or a failed
  // run does not lose them.
  const int written = WriteOutputs(options, outcome.finished, out, err);
  // From here the first cause that holds gives the status: a signal, output_failed, a failure in
  // WriteOutputs, exhausted memory, a failed run. After signal 2 it is kEndedBySignal + 2,
  // whatever else went wrong.
  if (const int signal = watch.Caught()) {
    err << "corvane-batch: ended by signal " << signal << " (" << strsignal(signal) << "); "
        << outcome.finished.size() << " of " << options.runs << " runs finished\n";
    return kEndedBySignal + signal;
  }
  if (outcome.output_failed) return kOutputFailed;
  if (written != kDone) return written;
  if (outcome.memory_exhausted) return kMemoryExhausted;
  return outcome.failed ? kRunFailed : kDone;
}

}  // namespace

int RunRunsProgram(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  InstanceForm form = InstanceForm::Standard;
  // Has to come first: ProblemFileText below takes no argument and so relies on what is set up
  // here. The MemoryFile, if there is one, must outlive MakeRuns, whose workers are given its
  // path.
  const std::optional<MemoryFile> problem = PrepareWindow(RunRequestOf(options), &form);
  if (!options.write_problem_file.empty()) {
    try {
      WriteOutputFile(options.write_problem_file, ProblemFileText());
    } catch (const OutputError& e) {
      return OutputFailureStatus(e, "--write-problem-file", err);
    }
    // Writing the problem file is the whole command; no run is checked or made.
    return kDone;
  }
  CheckBeforeRuns(RunRequestOf(options));
  // A target that cannot be resolved refuses the command before any
  // output is checked, so that no charts folder is made for it.
  BatchOptions resolved = WithTarget(options);
  // The form counts only for a problem given as an instance; for another source problem_format
  // stays as it was.
  if (options.source == ProblemSource::Instance) resolved.problem_format = InstanceFormName(form);
  if (!OutputsCanBeWritten(resolved, out, err)) return kOutputFailed;
  return MakeRuns(resolved, problem, out, err);
}
