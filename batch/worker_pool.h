// Runs spread over worker processes: each is this program again, started with
// its share of the run numbers, reporting each run as a record on its
// standard output.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"

// Writes and reads one run as a record.
void WriteRecord(std::ostream& out, const RunResult& run);
bool ReadRecord(std::istream& in, RunResult& run);

// Starts `jobs` workers with the command line `args` plus "--worker" and
// their run numbers (run i goes to worker i mod jobs), collects their
// records, calls progress after each, and returns the runs in run order.
// Raises std::runtime_error when a worker cannot be started or fails.
std::vector<RunResult> RunInWorkers(const std::vector<std::string>& args, int runs, int jobs,
                                    const std::function<void(int done)>& progress);
