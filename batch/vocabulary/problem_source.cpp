/*
 * Maps problem sources to their options and benchmark names to table indices, refusing an unknown
 * name with the whole list of choices.
 */
#include "batch/vocabulary/problem_source.h"

#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/word_lists.h"
#include "benchmarks/benchmark_instances.h"
#include "platform/nearest_name.h"

const char* ProblemOption(ProblemSource source) {
  switch (source) {
    case ProblemSource::Benchmark:
      return "--benchmark";
    case ProblemSource::File:
      return "--file";
    case ProblemSource::Instance:
      return "--instance";
    case ProblemSource::None:
      // None leaves the switch and gets the empty string, not a null pointer.
      break;
  }
  return "";
}

std::vector<std::string> BenchmarkNames() {
  std::vector<std::string> names;
  for (const BenchmarkInstance& benchmark : kBenchmarkInstances) names.emplace_back(benchmark.Name);
  return names;
}

int BenchmarkNamed(const std::string& name, const std::string& subject) {
  const int index = BenchmarkIndex(name.c_str());
  if (index >= 0) return index;
  const std::vector<std::string> names = BenchmarkNames();
  const std::string nearest = NearestName(name, names);
  // The hint is added only when NearestName gives a non-empty name; otherwise the message ends
  // after the quoted name.
  throw UsageError(subject + " is " + Alternatives(names) + ", not '" + name + "'" +
                   (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
}
