/*
 * Turns each way of naming a problem into one Problem: the engine's data, a name and, where the
 * source has them, best known bounds and a format. Each reader fills a fresh Problem or throws,
 * with FileFailure for an error the system gives and UsageError or the reader's own exception for
 * refused input. GiveOwnBounds comes after a reader, because it goes by the bundled flag and the
 * bounds TakeBounds left.
 */
#include "python/src/problems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/posix/memory_file.h"
#include "batch/vocabulary/usage_error.h"
#include "init/problem_file.h"
#include "library/bundled_instances.h"
#include "library/chart_names.h"
#include "library/problem_data_file.h"
#include "library/standard_form.h"
#include "platform/grid_texts.h"
#include "platform/nearest_name.h"
#include "platform/printable.h"
#include "platform/text_file.h"
#include "python/src/batch_rules.h"

namespace {

// Raises FileFailure when the path cannot be opened for reading, or is a
// folder, with the reader's message when one is given.
void CheckReadable(const std::string& path, const std::string& message = "") {
  // The error arrives by value, so the calls that build the message cannot change it by setting
  // errno.
  const auto fail = [&](int error) {
    throw FileFailure(
        error, message.empty() ? "cannot open " + Printable(path) + ": " + std::strerror(error) : message);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) fail(errno);
  // Opening a folder with O_RDONLY succeeds, so a folder has to be refused here.
  if (S_ISDIR(info.st_mode)) fail(EISDIR);
  // A trial open: stat succeeds on a file the process has no permission to read, and only open
  // shows that.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno);
  ::close(fd);
}

Problem OfInstance(const LoadedProblem& loaded, std::string name) {
  Problem problem;
  problem.run = ProblemOfInstance(loaded.Instance());
  problem.name = std::move(name);
  return problem;
}

// Setting bundled also makes GiveOwnBounds leave these bounds as they are.
void TakeBounds(Problem& problem, const MakespanBounds& bounds) {
  problem.lower_bound = bounds.lower;
  problem.upper_bound = bounds.upper;
  problem.closed = bounds.closed;
  problem.bundled = true;
}

}  // namespace

Problem BenchmarkProblem(const std::string& name) {
  const int index = BenchmarkIndex(name.c_str());
  if (index < 0) {
    std::vector<std::string> names;
    for (const BenchmarkInstance& benchmark : kBenchmarkInstances) names.emplace_back(benchmark.Name);
    const std::string nearest = NearestName(name, names);
    throw UsageError("benchmark is ft06, ft10 or ft20, not '" + name + "'" +
                     (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
  }
  Problem problem;
  problem.run = ProblemOfBenchmark(index);
  problem.name = kBenchmarkInstances[index].Name;
  // The result is dereferenced at once, so each name in kBenchmarkInstances has to be a bundled
  // instance's name too.
  TakeBounds(problem, FindBundledInstance(problem.name)->bounds);
  return problem;
}

Problem BundledProblem(const std::string& name) {
  const BundledInstance* bundled = FindBundledInstance(name);
  if (!bundled) {
    std::vector<std::string> names;
    for (const BundledInstance& instance : BundledInstances()) names.emplace_back(instance.name);
    const std::string meant = NearestName(name, names);
    throw UsageError("no bundled instance named '" + Printable(name) + "'" +
                     (meant.empty() ? "" : "; did you mean " + meant + "?") +
                     " (corvane.instance_names() lists them)");
  }
  // The size limit is kAnyProblemSize, as for the other instance readers here.
  Problem problem = OfInstance(ReadBundledInstance(*bundled, kAnyProblemSize), bundled->name);
  TakeBounds(problem, bundled->bounds);
  problem.format = InstanceFormName(InstanceForm::Standard);
  return problem;
}

Problem InstanceProblem(const std::string& argument) {
  ChosenInstance chosen;
  try {
    chosen = ReadInstanceArgument(argument, kAnyProblemSize);
  } catch (const InputError& e) {  // ProblemFormatError among them
    // Neither a bundled name nor a collection's instance: a path.
    if (!BundledInstanceNamed(argument) && !CollectionMemberOf(argument)) CheckReadable(argument, e.what());
    // Reached when the path opens or the argument is no plain path. The bare throw passes on the
    // same exception with its own type, so a ProblemFormatError stays one.
    throw;
  }
  Problem problem = OfInstance(chosen.problem, chosen.name);
  // Without bounds the problem stays unbundled, and GiveOwnBounds may set them later.
  if (chosen.bounds) TakeBounds(problem, *chosen.bounds);
  problem.format = InstanceFormName(chosen.form);
  return problem;
}

Problem ProblemFileProblem(const std::string& path) {
  const std::string shown = Printable(path);
  // Checked before the reading, so that a missing file raises FileFailure with its errno; what
  // goes wrong after this becomes a UsageError.
  CheckReadable(path);
  std::string bytes;
  try {
    bytes = ProblemDataFileBytes(path);
  } catch (const InputError& e) {
    throw UsageError(e.what());
  }
  // TTextFile opens a path, so the bytes are offered as a memory file. It is declared before the
  // text file and therefore outlives it.
  const MemoryFile input(bytes);
  TTextFile file;
  if (!file.Open(input.Path())) throw UsageError("cannot open " + shown);
  GridTexts grid;
  // A null result means the grid was read; otherwise it is the message of the refusal.
  if (const char* refusal = ReadProblemData(file, grid)) throw UsageError(refusal);
  Problem problem;
  problem.run = ProblemOfGrid(grid);
  problem.name = ProblemNameOfPath(path);
  return problem;
}

Problem PairsProblem(std::int32_t jobs, std::int32_t machines, const std::vector<std::int64_t>& pairs,
                     const std::string& name) {
  // Writes the pairs as standard form text, so that they pass the same reader as a file. Two jobs
  // on two machines with 0 3 1 2 1 4 0 5 give the lines "2 2", "0 3 1 2" and "1 4 0 5". The caller
  // must pass 2 * jobs * machines numbers, since the loops index pairs without a check.
  std::string text = std::to_string(jobs) + ' ' + std::to_string(machines) + '\n';
  for (std::int32_t j = 0; j < jobs; ++j) {
    for (std::int32_t k = 0; k < 2 * machines; ++k) {
      if (k) text += ' ';
      text += std::to_string(pairs[std::size_t(j) * std::size_t(2 * machines) + std::size_t(k)]);
    }
    text += '\n';
  }
  return OfInstance(ReadStandardText(text, name, kAnyProblemSize), name);
}

void GiveOwnBounds(Problem& problem, const std::optional<std::string>& lower,
                   const std::optional<std::string>& upper) {
  // Called before the return below, so that GiveBounds sees the texts for a bundled problem too;
  // its result is then dropped.
  const batch_rules::OwnBounds bounds = batch_rules::GiveBounds(
      {"lower_bound", lower}, {"upper_bound", upper}, problem.bundled ? problem.name : "",
      problem.lower_bound.value_or(0), problem.upper_bound.value_or(0));
  if (problem.bundled || (!lower && !upper)) return;
  problem.lower_bound = bounds.lower;
  problem.upper_bound = bounds.upper;
  // Closed is known only with both bounds: 55 and 55 give true, 50 and 55 give false, and one
  // alone leaves it empty.
  problem.closed.reset();
  if (bounds.lower && bounds.upper) problem.closed = *bounds.lower == *bounds.upper;
}
