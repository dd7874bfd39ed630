/*
 * Picks a problem's text by its source; a benchmark's index is used unchecked, so it must be
 * valid.
 */
#include "batch/vocabulary/run_request.h"

#include "benchmarks/benchmark_instances.h"

std::string ProblemText(const RunRequest& run_request) {
  return run_request.source == ProblemSource::Benchmark ? kBenchmarkInstances[run_request.benchmark].Name
                                                        : run_request.problem_path;
}
