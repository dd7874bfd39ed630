// The problems the Python module runs, read from every source corvane-batch
// reads one from, each with its name and best known bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/run_problem.h"

// A file that cannot be read for a reason the system gives (errno): Python
// raises the OSError of that errno, FileNotFoundError for ENOENT.
class FileFailure : public std::runtime_error {
 public:
  FileFailure(int error, const std::string& message) : std::runtime_error(message), error_(error) {}
  int Error() const { return error_; }

 private:
  int error_;
};

struct Problem {
  RunProblem run;
  std::string name;  // in messages, titles and records
  std::optional<std::int32_t> lower_bound, upper_bound;
  std::optional<bool> closed;
  std::string format;    // the form its file was read in: "standard", "taillard", "or-library"; else empty
  bool bundled = false;  // a bundled instance (the built-in benchmarks too), whose bounds are its own
};

// --benchmark NAME: a built-in benchmark, whose runs stop at its optimum.
// Raises UsageError for another name.
Problem BenchmarkProblem(const std::string& name);
// A bundled instance by its name alone. Raises UsageError for a
// name that is not one.
Problem BundledProblem(const std::string& name);
// --instance NAME|PATH|FILE#NAME: a bundled name, a file in any instance
// form, or an instance of a collection, of any size. Raises FileFailure for
// a file that is not there, ProblemFormatError for one that is no problem.
Problem InstanceProblem(const std::string& argument);
// --file PATH: the window's problem data file. Raises FileFailure for a file
// that cannot be opened, UsageError for one the window refuses.
Problem ProblemFileProblem(const std::string& path);
// A problem given as its jobs' (machine, time) pairs, row by row, read as
// the standard form reads it. Raises ProblemFormatError.
Problem PairsProblem(std::int32_t jobs, std::int32_t machines, const std::vector<std::int64_t>& pairs,
                     const std::string& name);

// The bounds of a problem of one's own, as --lower-bound and --upper-bound
// give them. Raises UsageError.
void GiveOwnBounds(Problem& problem, const std::optional<std::string>& lower,
                   const std::optional<std::string>& upper);
