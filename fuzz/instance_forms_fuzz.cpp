// Feeds arbitrary bytes to the reader of every instance form and checks what
// it gives: a refusal, or proper problems (every job visits every machine
// once) that read back as themselves when written in the standard and the
// Taillard form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "library/instance_forms.h"

namespace {

// Pairs lie job after job, machines entries to a job. The size test comes before the loops, so
// every index they form is inside pairs.
bool Proper(const LoadedProblem& problem) {
  if (problem.jobs < 1 || problem.machines < 1 || problem.jobs > kMaxJobs ||
      problem.machines > kMaxMachines ||
      problem.pairs.size() != std::size_t(problem.jobs) * std::size_t(problem.machines))
    return false;
  for (int j = 0; j < problem.jobs; ++j) {
    std::vector<bool> visited(std::size_t(problem.machines), false);
    for (int k = 0; k < problem.machines; ++k) {
      const BenchmarkPair& pair = problem.pairs[std::size_t(j * problem.machines + k)];
      // The range tests run first, so visited is never indexed outside its size. As a job has
      // exactly machines entries, none repeated means none missing: with 3 machines, 0, 2, 2 fails
      // at the third entry.
      if (pair.Machine < 0 || pair.Machine >= problem.machines || visited[std::size_t(pair.Machine)] ||
          pair.Time < 0)
        return false;
      visited[std::size_t(pair.Machine)] = true;
    }
  }
  return true;
}

bool Same(const LoadedProblem& a, const LoadedProblem& b) {
  // Equal sizes are settled first, since the loop indexes b by a's length.
  if (a.jobs != b.jobs || a.machines != b.machines || a.pairs.size() != b.pairs.size()) return false;
  for (std::size_t i = 0; i < a.pairs.size(); ++i)
    if (a.pairs[i].Machine != b.pairs[i].Machine || a.pairs[i].Time != b.pairs[i].Time) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InstanceFile file;
  try {
    // Only ProblemFormatError counts as a refusal; any other exception leaves this function and
    // ends the run as a failure.
    file = ReadInstanceText(std::string_view(reinterpret_cast<const char*>(data), size), "input");
  } catch (const ProblemFormatError&) {
    return 0;
  }
  // Only a Collection may hold more than one instance, and no accepted input may hold none.
  if (file.instances.empty() || (file.form != InstanceForm::Collection && file.instances.size() != 1))
    std::abort();
  for (const NamedProblem& instance : file.instances) {
    if (!Proper(instance.problem)) std::abort();
    // These reads stand outside the try, so refusing text the program itself wrote is a failure
    // too.
    const InstanceFile standard = ReadInstanceText(StandardFormText(instance.problem.Instance()), "standard");
    const InstanceFile taillard = ReadInstanceText(TaillardFormText(instance.problem.Instance()), "taillard");
    if (standard.form != InstanceForm::Standard ||
        !Same(standard.instances.front().problem, instance.problem))
      std::abort();
    if (taillard.form != InstanceForm::Taillard ||
        !Same(taillard.instances.front().problem, instance.problem))
      std::abort();
  }
  return 0;
}
