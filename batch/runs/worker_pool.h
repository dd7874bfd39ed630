// Runs spread over worker processes (commands/worker_command.h): each is given one run
// at a time, the next when it reports the last, so that a worker that dies
// takes only its current run with it and the others take over the rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"

// The program started as a worker: this program itself, by default; tests
// start the built corvane-batch.
void SetWorkerProgram(std::string path);
// That program's path, with every link resolved: the program that commands
// of its own (--list-runs) start.
std::string WorkerProgram();

struct WorkerRun {
  int run;  // the number it is given and reported by
  int seed;
};

// The runs 0 ... count - 1 with the seeds first_seed, first_seed + 1, ...
// (after 59999 comes 0).
std::vector<WorkerRun> CountedRuns(int count, int first_seed);

struct WorkerJob {
  std::vector<std::string> args;  // WorkerArguments, or an experiment's arguments
  std::vector<WorkerRun> runs;    // given out in this order
  int jobs = 1;
  bool keep_generations = false;
  bool keep_schedules = false;
  std::string problem_name;  // chart files are named after it
};

struct WorkerOutcome {
  std::vector<RunResult> finished;  // in run order, unless events.finished takes them
  int failed = 0;                   // runs whose worker died or failed
  bool output_failed = false;       // a worker could not write an output (it said which)
  bool memory_exhausted = false;    // a worker ran out of memory (it said so)
};

struct WorkerEvents {
  std::function<void(int finished)> progress;            // after each finished run
  std::function<void(const std::string& message)> tell;  // a failure, as it happens
  // Optional: asked before a run is given out; false leaves the run out
  // (another process makes it).
  std::function<bool(int run)> take;
  // Optional: takes each finished run as it comes, in place of
  // WorkerOutcome::finished.
  std::function<void(RunResult&& run)> finished;
  // Optional: a run that its worker died or failed on.
  std::function<void(int run, const std::string& reason)> failed;
};

// Makes the job's runs in up to job.jobs workers. A signal the watch
// catches ends every worker at once; the runs finished before are kept.
WorkerOutcome RunInWorkers(const WorkerJob& job, const SignalWatch& watch, const WorkerEvents& events);
