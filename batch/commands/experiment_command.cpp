#include "batch/commands/experiment_command.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "batch/experiment/claims_ahead.h"
#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/experiment/record_writer.h"
#include "batch/experiment/run_progress.h"
#include "batch/posix/checked_output.h"
#include "batch/posix/memory_file.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/worker_messages.h"
#include "batch/runs/worker_pool.h"
#include "library/text_input.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"

namespace {

// One stand-alone command per run of the shard: this program, the
// experiment's options and --shard index/total, which selects that run
// alone. The folder's news is told here, once, and not by each command.
int ListRuns(const ExperimentPlan& plan, const Shard& shard, std::ostream& out, std::ostream& err) {
  TellOtherRecords(plan, err);
  std::string command = ShellWord(WorkerProgram());
  for (const std::string& arg : ExperimentArguments(plan.experiment)) command += " " + ShellWord(arg);
  const int total = RunCount(plan.experiment);
  // 64 bits: index + count is beyond an int for a count near its largest.
  for (std::int64_t index = shard.index; index < total; index += shard.count)
    out << command << " --shard " << index << '/' << total << '\n';
  return FlushStandardOutput(out, err);
}

// The runs given out to workers: their claims and when each started.
struct GivenRun {
  std::unique_ptr<RunClaim> claim;
  std::string started;
};

// Threads that write records: one writes a group while the other syncs
// its own. Measured: more threads make smaller groups, and more syncs.
constexpr int kRecordWriters = 2;

}  // namespace

int RunExperimentProgram(const ExperimentRequest& request, std::ostream& out, std::ostream& err) {
  const ExperimentPlan plan = PlanOfExperiment(request.experiment, PlanChecks::BeforeRuns);
  const Shard shard = request.shard.value_or(Shard{});
  if (request.list_runs) return ListRuns(plan, shard, out, err);
  const Experiment& experiment = plan.experiment;
  RunTally tally;
  std::vector<int> pending;
  try {
    // A folder that is there is checked once runs are found to make in it.
    std::error_code error;
    if (!std::filesystem::is_directory(experiment.out_dir, error)) MakeOutputFolder(experiment.out_dir);
    pending = PendingRuns(plan, shard, tally, err);
  } catch (const RecordError& e) {
    err << "corvane-batch: --out: " << e.what() << '\n';
    return kRefused;
  } catch (const OutputError& e) {
    err << "corvane-batch: --out: " << e.what() << '\n';
    return kOutputFailed;
  }

  RunProgress progress(stderr);
  progress.Show(tally);
  WorkerJob job;
  job.args = ExperimentArguments(experiment);
  // The workers read the bounds file from memory, as the parent read it.
  std::optional<MemoryFile> bounds;
  if (experiment.bounds_file) {
    try {
      bounds.emplace(experiment.bounds_file->text);
    } catch (const InputError& e) {
      err << "corvane-batch: --bounds: " << e.what() << '\n';
      return kRefused;
    }
    *(std::find(job.args.begin(), job.args.end(), "--bounds") + 1) = bounds->Path();
  }
  job.jobs = request.jobs;
  job.keep_generations = experiment.record_trace;
  for (const int index : pending) job.runs.push_back({index, SlotAt(experiment, index).seed});
  std::map<int, GivenRun> given;
  // Declared after `given`: a claim is given up once its record is written,
  // and the writes under way end first.
  RecordWriter writer(kRecordWriters, BestGroupSync());
  // The record is written, its claim then given up, and only then does the
  // run count.
  auto write_record = [&](int index, std::function<std::string(const std::string& started)> record,
                          int RunTally::*count) {
    auto run = std::make_shared<GivenRun>(std::move(given[index]));
    given.erase(index);
    writer.Add(
        RecordPath(plan, SlotAt(experiment, index)),
        [run, record = std::move(record)] { return record(run->started); },
        [&tally, count] { ++(tally.*count); });
  };
  WorkerEvents events;
  // Asked for in the order of job.runs.
  ClaimsAhead claims(plan, pending, std::size_t(request.jobs));
  events.take = [&](int index) {
    writer.TakeWritten();
    ClaimsAhead::Claim next = claims.Next();
    assert(next.index == index);
    if (next.error) std::rethrow_exception(next.error);
    if (next.recorded) {
      ++tally.skipped;
      return false;
    }
    if (!next.claim) {
      ++tally.claimed;
      return false;
    }
    given[index] = {std::move(next.claim), UtcNow()};
    return true;
  };
  events.finished = [&](RunResult&& run) {
    const int index = run.run;
    write_record(
        index,
        [&plan, &experiment, run = std::move(run)](const std::string& started) {
          return DoneRecord(plan, SlotAt(experiment, run.run), run, started);
        },
        &RunTally::made);
  };
  events.failed = [&](int index, const std::string& reason) {
    write_record(
        index,
        [&plan, &experiment, index, reason](const std::string& started) {
          return FailedRecord(plan, SlotAt(experiment, index), started, reason);
        },
        &RunTally::failed);
  };
  events.progress = [&](int) {
    writer.TakeWritten();
    progress.Show(tally);
  };
  events.tell = [&](const std::string& message) {
    progress.Hide();
    err << message << '\n';
  };

  const SignalWatch watch;
  WorkerOutcome outcome;
  try {
    outcome = RunInWorkers(job, watch, events);
    writer.Finish();
  } catch (const OutputError& e) {
    progress.Hide();
    err << "corvane-batch: --out: " << e.what() << '\n';
    return kOutputFailed;
  } catch (const RecordError& e) {
    // Another experiment writes into the folder too; the claims held go
    // with `given`.
    progress.Hide();
    err << "corvane-batch: --out: " << e.what() << '\n';
    return kRefused;
  }
  progress.Hide();
  err << "corvane-batch: " << RunProgress::Summary(tally) << '\n';
  if (const int signal = watch.Caught()) {
    err << "corvane-batch: ended by signal " << signal << " (" << strsignal(signal) << ")\n";
    return kEndedBySignal + signal;
  }
  if (outcome.output_failed) return kOutputFailed;
  if (outcome.memory_exhausted) return kMemoryExhausted;
  return tally.failed || outcome.failed ? kRunFailed : kDone;
}

int RunExperimentWorker(const Experiment& experiment, bool keep_generations, std::istream& commands,
                        std::ostream& records) {
  const ExperimentPlan plan = PlanOfExperiment(experiment);
  ExperimentRunMaker maker(plan);
  int index = 0, seed = 0;
  while (commands >> index >> seed) {
    WriteWorkerMessage(records, maker.Make(index, keep_generations));
    if (FlushError(records) != 0) return kOutputFailed;  // the parent is gone
  }
  return kDone;
}
