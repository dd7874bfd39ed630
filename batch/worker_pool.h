// Runs spread over worker processes (batch_worker.h): each is given one run
// at a time, the next when it reports the last, so that a worker that dies
// takes only its current run with it and the others take over the rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/signal_watch.h"

// The program started as a worker: this program itself, by default; tests
// start the built corvane-batch.
void SetWorkerProgram(std::string path);

struct WorkerJob {
  std::vector<std::string> args;  // WorkerArguments
  int runs = 1;
  int first_seed = 0;  // run r has the seed first_seed + r, after 59999 comes 0
  int jobs = 1;
  bool keep_generations = false;
};

struct WorkerOutcome {
  std::vector<RunResult> finished;  // in run order
  int failed = 0;                   // runs whose worker died or failed
  bool output_failed = false;       // a worker could not write an output (it said which)
  int signal = 0;                   // the signal that ended the runs early, or 0
};

struct WorkerEvents {
  std::function<void(int finished)> progress;            // after each finished run
  std::function<void(const std::string& message)> tell;  // a failure, as it happens
};

// Makes the job's runs in up to job.jobs workers. A signal the watch
// catches ends every worker at once; the runs finished before are kept.
WorkerOutcome RunInWorkers(const WorkerJob& job, const SignalWatch& watch, const WorkerEvents& events);
