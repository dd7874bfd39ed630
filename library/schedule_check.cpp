/*
 * Reads a CSV of schedules line by line and judges one seed's rows at a time against the problem.
 * Rows are collected until the seed changes or the input ends; then the schedule rules look for a
 * fault, the makespan is compared with a given one, and a line goes into the verdict. Malformed
 * input raises InputError and ends the reading, while a wrong schedule is only recorded and the
 * next seed is read. The entry points differ in where the lines come from and in whether the
 * schedules are kept.
 */
#include "library/schedule_check.h"

#include <climits>
#include <map>
#include <optional>
#include <set>

#include "library/schedule_export.h"
#include "library/text_input.h"
#include "platform/printable.h"
#include "platform/schedule_rules.h"

namespace {

// A row is six numbers of at most 16 characters and their commas.
constexpr LineLimits kCsvLimits = {256, 0};

// The fields stay as wide as they are parsed, so a job of 4294967296 reaches the rules as such and
// is not wrapped to 0.
struct Row {
  long long seed, job, operation, machine, start, end;
};

std::string N(long long value) { return std::to_string(value); }

// The problem as the schedule rules take it.
ScheduleProblem RulesProblem(const BenchmarkInstance& problem) {
  ScheduleProblem rules{problem.JobNum, problem.MachineNum, {}, {}};
  for (int j = 0; j < problem.JobNum; ++j)
    for (int k = 0; k < problem.MachineNum; ++k) {
      // Cells are stored job after job: operation k of job j is at j * MachineNum + k, so with 3
      // machines operation 2 of job 1 is at 5.
      rules.machine.push_back(problem.Pair(j, k).Machine);
      rules.time.push_back(problem.Pair(j, k).Time);
    }
  return rules;
}

// Reads the CSV line by line and checks each seed once its rows are all read.
class ScheduleReader {
 public:
  ScheduleReader(const std::string& name, const BenchmarkInstance& problem,
                 const std::map<int, long long>& given, bool keep)
      : name_(Printable(name)),
        problem_(problem),
        rules_(RulesProblem(problem)),
        given_(given),
        keep_(keep) {}

  void Line(long long number, std::string_view line) {
    // Without this a file with CRLF line ends could fail the exact header comparison, and the last
    // number of a row would end in a character that is no digit.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (number == 1) {
      if (line != kScheduleCsvHeader)
        throw InputError(name_ + ":1: expected the header \"" + std::string(kScheduleCsvHeader) +
                         "\", found \"" + Printable(line) + "\"");
      header_read_ = true;
      return;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    const Row row = Parse(number, line);
    // CheckSeed empties rows_, so the next test sees an empty list exactly when a row opens a new
    // block. For seeds 7, 7, 8, 7 the 8 has the first block checked; the last 7 has the 8 checked
    // and is then refused, as seen_ already holds it.
    if (!rows_.empty() && row.seed != seed_) CheckSeed();
    if (rows_.empty() && !seen_.insert(row.seed).second)
      throw InputError(name_ + ":" + N(number) + ": seed " + N(row.seed) +
                       " again after other seeds; the rows of a seed must follow one another");
    // More rows than the problem has operations hold a fault among them: one
    // row beyond is kept to show it, the rest are not.
    seed_ = row.seed;
    // For 2 jobs on 3 machines a row is added while at most 6 are held, so no more than 7 stay
    // however many the file has for the seed.
    if (rows_.size() <= std::size_t(problem_.JobNum) * std::size_t(problem_.MachineNum))
      rows_.push_back({row.job, row.operation, row.machine, row.start, row.end});
  }

  ScheduleVerdict Finish() {
    if (!header_read_)
      throw InputError(name_ + ": empty; expected the header \"" + std::string(kScheduleCsvHeader) + "\"");
    // The last seed has no row after it to set off its check.
    if (!rows_.empty()) CheckSeed();
    if (seen_.empty()) throw InputError(name_ + ": no schedule in it");
    // These lines come after those of the file's seeds, in ascending order of seed, as the map is
    // sorted.
    for (const auto& [seed, makespan] : given_) {
      if (seen_.count(seed)) continue;
      verdict_.lines.push_back("seed " + N(seed) + ": not in the file, makespan " + N(makespan) + " given");
      verdict_.all_valid = false;
    }
    // Moves the verdict out of the member, so Finish can be called only once.
    return std::move(verdict_);
  }

 private:
  Row Parse(long long number, std::string_view line) const {
    const auto refuse = [&] {
      return InputError(name_ + ":" + N(number) + ": expected six whole numbers " +
                        std::string(kScheduleCsvHeader) + ", found \"" + Printable(line) + "\"");
    };
    long long field[6];
    std::string_view rest = line;
    for (int i = 0; i < 6; ++i) {
      const std::size_t comma = rest.find(',');
      // The comma must be missing at the sixth field and nowhere else. Five fields fail at i = 4,
      // where no comma is found; seven fail at i = 5, where one still is.
      if ((comma == std::string_view::npos) != (i == 5) || !WholeNumber(rest.substr(0, comma), field[i]))
        throw refuse();
      rest.remove_prefix(i == 5 ? rest.size() : comma + 1);
    }
    // Keeps the cast to int in CheckSeed exact, since given_ is keyed by int. The other fields may
    // be negative here and are left to the schedule rules.
    if (field[0] < 0 || field[0] > INT_MAX)
      throw InputError(name_ + ":" + N(number) + ": seed " + N(field[0]) + " is not a seed");
    return {field[0], field[1], field[2], field[3], field[4], field[5]};
  }

  // An optional "-" and 1 to 15 digits.
  static bool WholeNumber(std::string_view text, long long& value) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    // Fifteen digits stay far below the limit of long long, so the loop needs no overflow test. A
    // lone "-" is empty by now and is refused.
    if (text.empty() || text.size() > 15) return false;
    value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return true;
  }

  // Judges the rows collected for seed_ and closes the block. The given makespan is compared only
  // when the rules found no fault, so a broken schedule is reported by its own fault and not by
  // its length.
  void CheckSeed() {
    const long long seed = seed_;
    std::int64_t makespan = 0;
    std::optional<std::string> fault = FirstScheduleFault(rows_, rules_, makespan);
    const auto given = given_.find(int(seed));
    if (!fault && given != given_.end() && given->second != makespan)
      fault = "makespan " + N(makespan) + ", but " + N(given->second) + " was given";
    verdict_.lines.push_back("seed " + N(seed) + ": " + fault.value_or("valid, makespan " + N(makespan)));
    verdict_.all_valid = verdict_.all_valid && !fault;
    if (keep_) {
      // Faulty schedules are kept too, marked as not valid. One with too many rows holds only
      // those that Line stored.
      CheckedSchedule& kept = verdict_.schedules.emplace_back(CheckedSchedule{seed, !fault, {}});
      for (const GivenOperation& row : rows_)
        kept.rows.push_back({row.job, row.operation, row.machine, row.start, row.end});
    }
    // An empty list is the sign that no seed is open, which both Line and Finish rely on.
    rows_.clear();
  }

  std::string name_;
  // The problem and the given makespans are referred to, not copied, and must outlive the reader.
  // The empty map passed by VerifyAndKeepSchedules is a temporary, which lives until Verify has
  // returned.
  const BenchmarkInstance& problem_;
  const ScheduleProblem rules_;
  const std::map<int, long long>& given_;
  bool keep_;
  bool header_read_ = false;
  long long seed_ = 0;                // of the rows being read
  std::vector<GivenOperation> rows_;  // of the seed being read
  std::set<long long> seen_;
  ScheduleVerdict verdict_;
};

// Returning true for each line keeps the reading going to the end. Finish must follow the last
// line, because it checks the last seed.
template <class Reader>
ScheduleVerdict Verify(const std::string& name, const BenchmarkInstance& problem,
                       const std::map<int, long long>& given, Reader read_lines, bool keep = false) {
  ScheduleReader reader(name, problem, given, keep);
  read_lines([&](long long number, std::string_view line) {
    reader.Line(number, line);
    return true;
  });
  return reader.Finish();
}

}  // namespace

ScheduleVerdict VerifyScheduleFile(const std::string& path, const BenchmarkInstance& problem,
                                   const std::map<int, long long>& given_makespans) {
  return Verify(path, problem, given_makespans,
                [&](const LineHandler& on_line) { ReadFileLines(path, kCsvLimits, on_line); });
}

ScheduleVerdict VerifyScheduleText(std::string_view csv, const std::string& name,
                                   const BenchmarkInstance& problem,
                                   const std::map<int, long long>& given_makespans) {
  return Verify(name, problem, given_makespans,
                [&](const LineHandler& on_line) { ReadTextLines(csv, name, kCsvLimits, on_line); });
}

ScheduleVerdict VerifyAndKeepSchedules(const std::string& path, const BenchmarkInstance& problem) {
  return Verify(
      path, problem, {}, [&](const LineHandler& on_line) { ReadFileLines(path, kCsvLimits, on_line); }, true);
}
