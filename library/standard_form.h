// Problems in the standard form of the benchmark collections: a line
// "jobs machines", then one line per job of "machine time" pairs in
// processing order, machines counted from 0; blank lines and lines whose
// first non-blank is "#" are comments.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/benchmark_instances.h"
#include "init/capacity.h"
#include "library/bounds_tsv.h"
#include "library/text_input.h"

// A problem read from a file; Instance() views it as the built-in ones are.
struct LoadedProblem {
  int jobs = 0;
  int machines = 0;
  std::vector<BenchmarkPair> pairs;  // jobs rows of machines pairs
  BenchmarkInstance Instance() const { return {"", "", jobs, machines, 0, pairs.data()}; }
};

// Anything that keeps an input from being a proper problem, or from being
// read at all; the text names the input and, where it can, the line.
class ProblemFormatError : public InputError {
  using InputError::InputError;
};

// No line of a proper problem of up to kMaxClassicCount jobs and machines
// comes near this length (100 pairs of a 2-digit machine and a 9-digit time,
// widely spaced), nor any such problem file near this size: reading stops
// there.
constexpr std::size_t kMaxStandardLine = 16 * 1024;
constexpr std::size_t kMaxStandardText = 1024 * 1024;

// The window holds 50 x 50 and the largest bundled instance is 100 x 20: up to
// this count a reader keeps to the bounds above. Larger problems, which only
// the engine runs, are read within the larger bounds below (1000 x 1000 with
// 5-digit times is about 10 MiB).
constexpr int kMaxClassicCount = 100;
constexpr std::size_t kMaxLargeLine = 1024 * 1024;
constexpr std::size_t kMaxLargeText = 64 * 1024 * 1024;

// The max_count of a reader that takes a problem of any number of jobs and
// machines.
inline constexpr int kAnyProblemSize = std::numeric_limits<int>::max();

// The bounds a reader of problems of up to max_count jobs and machines keeps to.
LineLimits ProblemTextLimits(int max_count);

// The blanks between the words of a line, in every instance form.
inline constexpr std::string_view kLineBlanks = " \t\r\v\f";
// The longest processing time: 9 digits.
inline constexpr long long kMaxOperationTime = 999999999;

// The word as a whole number (digits alone), or nothing. Numbers beyond any
// proper one are kept at a ceiling that every check refuses; messages quote
// the word as written, through ShownWord.
std::optional<long long> WholeNumberOf(std::string_view word);

// A word of the input as a message shows it: escaped (Printable), and cut
// after its first 20 bytes with "...", so that no message repeats a whole
// long line (a problem data file's "[...]" row has no blank to end a word).
std::string ShownWord(std::string_view word);

// The room a reader sets aside for the pairs of a problem whose first line
// announces jobs x machines: their count, up to 100 x 100; beyond, the room
// grows as the pairs come, so that a line announcing a huge problem takes no
// memory by itself.
std::size_t PairsRoom(long long jobs, long long machines);

// The standard form read a line at a time, as ReadStandardText reads it;
// readers of the forms that hold it (a collection's instances) use it too.
class StandardFormParser {
 public:
  // name stands for the input in messages.
  StandardFormParser(std::string name, int max_count);
  // The next line of the input (comments and blank lines included). Raises
  // ProblemFormatError at the first line that shows the input is not a
  // proper problem.
  void Line(long long number, std::string_view line);
  // The problem, once the input has ended. Raises ProblemFormatError when
  // lines are missing.
  LoadedProblem Finish();

 private:
  struct Number {
    long long value;
    std::string_view text;
  };
  std::string Where(long long number) const;
  // The line's words, each a whole number; anything else is refused.
  std::vector<Number> Numbers(long long number, std::string_view line) const;
  void Header(long long number, const std::vector<Number>& values);
  void Job(long long number, const std::vector<Number>& values);

  std::string name_;
  int max_count_;
  std::optional<LoadedProblem> problem_;  // once the "jobs machines" line is read
  int job_ = 0;                           // job lines read
};

// Reads the file and stops as soon as the outcome is certain. Raises
// ProblemFormatError, saying where, for anything that is not a proper problem
// of 1 to max_count jobs and machines (every job visits every machine once),
// or that cannot be read (see ReadFileLines).
LoadedProblem ReadStandardInstance(const std::string& path, int max_count = kMaxJobs);

// The same reading of a text held in memory; name stands for the path in
// messages.
LoadedProblem ReadStandardText(std::string_view text, const std::string& name, int max_count = kMaxJobs);

// The problem in the standard form, which ReadStandardText reads back as the
// same problem: "jobs machines", then a line of "machine time" pairs per job.
std::string StandardFormText(const BenchmarkInstance& problem);

// What a written instance file says of itself on its first line.
struct InstanceHeading {
  std::string name;
  std::optional<MakespanBounds> bounds;  // none: not known
};

// "la01: 10 jobs x 5 machines, makespan bounds 666 to 666 (closed: the
// optimum)", or "... machines, no known bounds"; the name shown escaped, so
// that the heading is one line.
std::string HeadingText(const InstanceHeading& heading, int jobs, int machines);

// The same standard form under the heading as a comment line ("# ..."),
// which every reader of the standard form passes over.
std::string StandardFormText(const BenchmarkInstance& problem, const InstanceHeading& heading);

// The problem as a problem data file of the window's own format: a line
// "[m,t,m,t,...,]" per job.
std::string ProblemDataText(const BenchmarkInstance& problem);
