/*
 * Runs the loop of one worker process. The command line is turned into a request and checked once;
 * then each pair of run and seed read from commands gives one record on records, and charts if a
 * folder was given. Experiments branch off to RunExperimentWorker before any of this.
 */
#include "batch/commands/worker.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <sstream>

#include "batch/commands/command_table.h"
#include "batch/commands/experiment.h"
#include "batch/posix/checked_output.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"
#include "batch/runs/worker_messages.h"
#include "main_window/texts.h"
#include "platform/exceptions.h"
#include "platform/exit_status.h"

bool WorkerSavesCharts(const ParsedCommandLine& command_line) {
  // A command line refused saves nothing: RunBatchWorker says why.
  return command_line.options && !command_line.options->charts_dir.empty();
}

int RunBatchWorker(const ParsedCommandLine& command_line, const WorkerSetup& setup, std::istream& commands,
                   std::ostream& records, std::ostream& err) {
  const WriteSignalsIgnored write_signals;
  if (!command_line.options) {
    err << "corvane-batch: " << command_line.usage_error << std::endl;
    return kRefused;
  }
  try {
    const BatchOptions& options = *command_line.options;
    if (options.IsExperiment())
      return RunExperimentWorker(options, setup.keep_generations, commands, records, err);
    const RunRequest run_request = RunRequestOf(options);
    // Both steps come before the first read, so options that are refused end the worker before it
    // takes a run.
    PrepareWindow(run_request);
    CheckBeforeRuns(run_request);
    int run = 0, seed = 0;
    // The end of the input stops the loop, and so does text that is not two numbers.
    while (commands >> run >> seed) {
      RunResult result = RunOnce(run_request, run_request.budgets, run, seed, setup.keep_generations, err);
      // Emptied before the message is written, so a schedule nobody keeps is not sent.
      if (setup.keep_schedules) result.schedule = RunSchedule();
      WriteWorkerMessage(records, result);
      if (FlushError(records) != 0) return kOutputFailed;  // the parent is gone
      if (run_request.charts_dir.empty()) continue;
      // Ending signals wait until the files are whole.
      const sigset_t ending = EndingSignals();
      sigset_t before;
      sigprocmask(SIG_BLOCK, &ending, &before);
      try {
        SaveCharts(run_request, setup.problem_name, result.seed);
      } catch (const Exception& e) {
        err << "corvane-batch: --charts: " << e.Message() << std::endl;
        return kOutputFailed;
      }
      // An ending signal that arrived while the charts were written is delivered here, between two
      // runs.
      sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    return kDone;
  } catch (...) {
    return FailureStatus(std::current_exception(), err);
  }
}
