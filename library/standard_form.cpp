/*
 * Reads a job shop problem from lines of numbers and writes problems out as text in several
 * layouts. Reading goes through a parser fed one line at a time: the first line with content sets
 * the size, each later one adds a job, and Finish hands over the problem once every announced job
 * is there. ParseLines drives it alike for files and for text in memory. Lines must come in their
 * order, and Finish once at the end, as it moves the problem out.
 */
#include "library/standard_form.h"

#include <algorithm>
#include <optional>

#include "init/problem_cells.h"
#include "platform/printable.h"

namespace {

// Header holds both counts against the single max_count_ and prints it as the limit "of each".
static_assert(kMaxJobs == kMaxMachines, "the size refusal names one bound for both");

// Numbers are capped here while they are read. One more digit on the cap gives about ten to the
// thirteenth, far from overflow, and the cap is still above what an int bound or a nine-digit time
// allows, so a capped number is refused like the real one.
constexpr long long kNumberCeiling = 1'000'000'000'000LL;
constexpr std::size_t kShownWordBytes = 20;

}  // namespace

// Chosen by the largest size the caller accepts, not by the file's own size, which is unknown
// until its first lines have been read.
LineLimits ProblemTextLimits(int max_count) {
  if (max_count <= kMaxClassicCount) return {kMaxStandardLine, kMaxStandardText};
  return {kMaxLargeLine, kMaxLargeText};
}

std::string ShownWord(std::string_view word) {
  if (word.size() <= kShownWordBytes) return Printable(word);
  // If a two-byte character fills bytes 19 and 20, word[20] is its second byte and the cut moves
  // back to 19, which leaves the whole character out.
  std::size_t cut = kShownWordBytes;
  // Not inside a UTF-8 character: its continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return Printable(word.substr(0, cut)) + "...";
}

// Takes digits only, so a sign is refused and no value is negative. The loop runs on after the cap
// is reached, so a stray letter late in a long word is still found. An empty word would give 0.
std::optional<long long> WholeNumberOf(std::string_view word) {
  long long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), kNumberCeiling);
  }
  return value;
}

// The room is only a reservation made from the header, before any job has been seen. The cap keeps
// a short text that announces a huge size from claiming memory for it; the vector grows if the
// jobs do come.
std::size_t PairsRoom(long long jobs, long long machines) {
  constexpr std::size_t kMostRoom = std::size_t(kMaxClassicCount) * kMaxClassicCount;
  return std::min(std::size_t(jobs) * std::size_t(machines), kMostRoom);
}

// The name opens the messages just as it is given, so ParseLines passes it through Printable
// first.
StandardFormParser::StandardFormParser(std::string name, int max_count)
    : name_(std::move(name)), max_count_(max_count) {}

void StandardFormParser::Line(long long number, std::string_view line) {
  const std::size_t first = line.find_first_not_of(kLineBlanks);
  // A "#" opens a comment only as the first character after blanks. In "3 5 # note" it is a word
  // like the others, and Numbers refuses it.
  if (first == std::string_view::npos || line[first] == '#') return;
  const std::vector<Number> values = Numbers(number, line);
  // problem_ and job_ are the whole state: no problem yet means the size line is due, job_ below
  // the announced count means a job is, and otherwise the text has a line too many.
  if (!problem_) {
    Header(number, values);
  } else if (job_ < problem_->jobs) {
    Job(number, values);
  } else {
    throw ProblemFormatError(Where(number) + "more lines than the " + std::to_string(problem_->jobs) +
                             " jobs announced");
  }
}

LoadedProblem StandardFormParser::Finish() {
  if (!problem_) throw ProblemFormatError(name_ + ": no \"jobs machines\" line");
  if (job_ < problem_->jobs)
    throw ProblemFormatError(name_ + ": " + std::to_string(problem_->jobs) + " jobs announced, " +
                             std::to_string(job_) + " found");
  return std::move(*problem_);
}

std::string StandardFormParser::Where(long long number) const {
  return name_ + ":" + std::to_string(number) + ": ";
}

// Each value keeps its own spelling for the messages, since a capped value no longer shows what
// was written. The spelling is a view into the line and must not be kept after the Line call.
std::vector<StandardFormParser::Number> StandardFormParser::Numbers(long long number,
                                                                    std::string_view line) const {
  std::vector<Number> values;
  for (std::size_t at = line.find_first_not_of(kLineBlanks); at != std::string_view::npos;
       at = line.find_first_not_of(kLineBlanks, at)) {
    // The last word may have no blank after it; the search then gives npos, and the minimum makes
    // that the end of the line.
    const std::size_t end = std::min(line.find_first_of(kLineBlanks, at), line.size());
    const std::string_view word = line.substr(at, end - at);
    const std::optional<long long> value = WholeNumberOf(word);
    if (!value) throw ProblemFormatError(Where(number) + "'" + ShownWord(word) + "' is not a whole number");
    values.push_back({*value, word});
    at = end;
  }
  return values;
}

void StandardFormParser::Header(long long number, const std::vector<Number>& values) {
  // Further numbers on this line are passed over, though Numbers has already required them to be
  // whole.
  if (values.size() < 2) throw ProblemFormatError(Where(number) + "expected \"jobs machines\"");
  const Number jobs = values[0], machines = values[1];
  // The range is tested before the casts to int, and it ensures at least one machine for the
  // checks in Job.
  if (jobs.value < 1 || machines.value < 1 || jobs.value > max_count_ || machines.value > max_count_)
    throw ProblemFormatError(name_ + ": " + ShownWord(jobs.text) + " jobs on " + ShownWord(machines.text) +
                             " machines; Corvane holds 1 to " + std::to_string(max_count_) + " of each");
  problem_.emplace();
  problem_->jobs = int(jobs.value);
  problem_->machines = int(machines.value);
  problem_->pairs.reserve(PairsRoom(jobs.value, machines.value));
}

void StandardFormParser::Job(long long number, const std::vector<Number>& values) {
  const int machines = problem_->machines;
  const std::string where = Where(number);
  const std::string job = std::to_string(job_);
  if (values.size() != 2 * std::size_t(machines))
    throw ProblemFormatError(where + "job " + job + " has " + std::to_string(values.size()) +
                             " numbers, expected " + std::to_string(2 * machines) + " (machine time pairs)");
  // With exactly one pair per machine, each number in range and none repeated, a job must visit
  // every machine once. On 3 machines "0 5 2 4 0 3" has its six numbers but is refused at the
  // second 0.
  std::vector<bool> visited(machines, false);
  for (int k = 0; k < machines; ++k) {
    const Number machine = values[2 * k], time = values[2 * k + 1];
    // Must come before visited is indexed with the number. No lower bound is needed, as
    // WholeNumberOf gives no negative value.
    if (machine.value >= machines)
      throw ProblemFormatError(where + "machine " + ShownWord(machine.text) + " of job " + job +
                               " is not one of 0 ... " + std::to_string(machines - 1));
    if (visited[machine.value])
      throw ProblemFormatError(where + "job " + job + " visits machine " + ShownWord(machine.text) +
                               " twice");
    // Tested before the time is narrowed to 32 bits, which hold any nine-digit number. A time of 0
    // is accepted.
    if (time.value > kMaxOperationTime)
      throw ProblemFormatError(where + "time " + ShownWord(time.text) + " has more than 9 digits");
    visited[machine.value] = true;
    // Pairs are appended job after job, so operation k of job j ends up at j * machines + k.
    problem_->pairs.push_back({std::int32_t(machine.value), std::int32_t(time.value)});
  }
  ++job_;
}

namespace {

// Runs the reader over the parser; a refusal of the reading itself (the file
// cannot be opened, a line is too long) is a ProblemFormatError too.
template <class Reader>
LoadedProblem ParseLines(const std::string& name, int max_count, Reader read_lines) {
  StandardFormParser parser(Printable(name), max_count);
  try {
    read_lines([&](long long number, std::string_view line) {
      parser.Line(number, line);
      return true;
    });
  } catch (const ProblemFormatError&) {
    // The parser's own refusals already name the place and pass unchanged; only other input errors
    // are wrapped below.
    throw;
  } catch (const InputError& e) {
    throw ProblemFormatError(e.what());
  }
  return parser.Finish();
}

}  // namespace

LoadedProblem ReadStandardInstance(const std::string& path, int max_count) {
  return ParseLines(path, max_count, [&](const LineHandler& on_line) {
    ReadFileLines(path, ProblemTextLimits(max_count), on_line);
  });
}

LoadedProblem ReadStandardText(std::string_view text, const std::string& name, int max_count) {
  return ParseLines(name, max_count, [&](const LineHandler& on_line) {
    ReadTextLines(text, name, ProblemTextLimits(max_count), on_line);
  });
}

// Writes the size line and then a line of machine and time pairs per job, the layout that Header
// and Job take.
std::string StandardFormText(const BenchmarkInstance& problem) {
  std::string text = std::to_string(problem.JobNum) + " " + std::to_string(problem.MachineNum) + "\n";
  for (int j = 0; j < problem.JobNum; ++j) {
    for (int k = 0; k < problem.MachineNum; ++k) {
      const BenchmarkPair& pair = problem.Pair(j, k);
      text += (k ? " " : "") + std::to_string(pair.Machine) + " " + std::to_string(pair.Time);
    }
    text += "\n";
  }
  return text;
}

// Both bounds are printed even when they are equal, for example "ft06: 6 jobs x 6 machines,
// makespan bounds 55 to 55 (closed: the optimum)".
std::string HeadingText(const InstanceHeading& heading, int jobs, int machines) {
  std::string text = Printable(heading.name) + ": " + std::to_string(jobs) + " jobs x " +
                     std::to_string(machines) + " machines, ";
  if (!heading.bounds) return text + "no known bounds";
  const MakespanBounds& bounds = *heading.bounds;
  return text + "makespan bounds " + std::to_string(bounds.lower) + " to " + std::to_string(bounds.upper) +
         (bounds.closed ? " (closed: the optimum)" : " (open)");
}

// The leading "#" makes the parser skip the heading, so the size line is still the first it takes.
std::string StandardFormText(const BenchmarkInstance& problem, const InstanceHeading& heading) {
  return "# " + HeadingText(heading, problem.JobNum, problem.MachineNum) + "\n" + StandardFormText(problem);
}

// One bracketed row per job, with no line of counts before them. Nothing is put between the cells
// here, so what parts them must come from ProblemCellText.
std::string ProblemDataText(const BenchmarkInstance& problem) {
  std::string text;
  for (int j = 0; j < problem.JobNum; ++j) {
    text += '[';
    for (int k = 0; k < problem.MachineNum; ++k) {
      const BenchmarkPair& pair = problem.Pair(j, k);
      text += ProblemCellText(pair.Machine, pair.Time);
    }
    text += "]\n";
  }
  return text;
}
