/*
 * Streams a schedule CSV through a reader that gathers the rows of one seed, checks them together
 * once the seed changes or the input ends, and adds a line to the verdict. A schedule that breaks
 * the problem's rules is recorded and reading goes on, while text that is no such CSV raises
 * InputError and gives no verdict at all. The entry points differ in where the lines come from and
 * in whether the checked rows are kept. Lines must arrive in order, and the finishing step comes
 * once, after the last.
 */
#include "library/schedule_check.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "library/schedule_export.h"
#include "library/text_input.h"
#include "platform/printable.h"

namespace {

// A row is six numbers of at most 16 characters and their commas.
constexpr LineLimits kCsvLimits = {256, 0};

// The fields are wider than the problem's own numbers, so that a value out of range reaches the
// checks and the messages unchanged.
struct Row {
  long long seed, job, operation, machine, start, end;
};

std::string N(long long value) { return std::to_string(value); }

std::string Operation(long long job, long long operation) {
  return "job " + N(job) + ", operation " + N(operation);
}

// The first fault of one seed's rows, or none; makespan is set when none.
std::optional<std::string> FirstFault(const std::vector<Row>& rows, const BenchmarkInstance& problem,
                                      long long& makespan) {
  // Each pass relies on those before it: rows get their slots, gaps are looked for, each operation
  // is compared with the problem, and only then are operations on one machine compared. Job j's
  // operation k has the slot j * machines + k; with 3 machines, job 2's operation 1 is at 7.
  const int jobs = problem.JobNum, machines = problem.MachineNum;
  std::vector<const Row*> row_of(std::size_t(jobs) * std::size_t(machines), nullptr);
  for (const Row& row : rows) {
    const std::string where = Operation(row.job, row.operation) + " on machine " + N(row.machine);
    // This test must precede the slot lookup, as it keeps the index within row_of.
    if (row.job < 0 || row.job >= jobs || row.operation < 0 || row.operation >= machines)
      return where + ": the problem has no such operation";
    const Row*& slot = row_of[row.job * machines + row.operation];
    if (slot) return where + " appears twice";
    slot = &row;
  }
  for (int j = 0; j < jobs; ++j)
    for (int k = 0; k < machines; ++k)
      if (!row_of[j * machines + k])
        return Operation(j, k) + " on machine " + N(problem.Pair(j, k).Machine) + " is missing";

  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) {
      // No slot is null here: a missing operation has already returned above.
      const Row& row = *row_of[j * machines + k];
      const BenchmarkPair& given = problem.Pair(j, k);
      if (row.machine != given.Machine)
        return Operation(j, k) + " is on machine " + N(row.machine) + ", the problem puts it on machine " +
               N(given.Machine);
      const std::string where = Operation(j, k) + " on machine " + N(row.machine);
      // Parse admits at most 15 digits per number, so the difference cannot overflow.
      if (row.end - row.start != given.Time)
        return where + " lasts " + N(row.end - row.start) + ", the problem gives " + N(given.Time);
      if (row.start < 0) return where + " starts at " + N(row.start) + ", before 0";
      if (k > 0) {
        const Row& before = *row_of[j * machines + k - 1];
        // Touching is allowed: after an operation 0-5 the job's next one may start at 5, but not
        // at 4.
        if (row.start < before.end)
          return where + " starts at " + N(row.start) + ", before operation " + N(k - 1) + " ends at " +
                 N(before.end);
      }
    }
  }

  // On each machine by start: an operation overlaps another when it starts
  // before the latest end so far (operations of no time take no room).
  std::map<long long, std::vector<const Row*>> on_machine;
  for (const Row& row : rows) on_machine[row.machine].push_back(&row);
  for (auto& [machine, placed] : on_machine) {
    // Ties on the start are settled by end and job, so that the operations a message names do not
    // hang on the order of the rows in the file.
    std::sort(placed.begin(), placed.end(), [](const Row* a, const Row* b) {
      return std::tie(a->start, a->end, a->job) < std::tie(b->start, b->end, b->job);
    });
    const Row* latest = nullptr;
    for (const Row* row : placed) {
      if (row->end == row->start) continue;
      // With 0-5 placed, 5-8 passes and becomes the latest, while 4-8 is reported. A 3-3 operation
      // was skipped above and never becomes the latest.
      if (latest && row->start < latest->end)
        return Operation(row->job, row->operation) + " on machine " + N(machine) + " (" + N(row->start) +
               "-" + N(row->end) + ") overlaps " + Operation(latest->job, latest->operation) + " (" +
               N(latest->start) + "-" + N(latest->end) + ")";
      if (!latest || row->end > latest->end) latest = row;
    }
  }
  // Set only here, once no fault was found; after a fault the caller's value is untouched.
  makespan = 0;
  for (const Row& row : rows) makespan = std::max(makespan, row.end);
  return std::nullopt;
}

// Reads the CSV line by line and checks each seed once its rows are all read.
class ScheduleReader {
 public:
  // The problem and the given makespans are held by reference and must outlive the reader.
  ScheduleReader(const std::string& name, const BenchmarkInstance& problem,
                 const std::map<int, long long>& given, bool keep)
      : name_(Printable(name)), problem_(problem), given_(given), keep_(keep) {}

  void Line(long long number, std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The header has to be the very first line: a blank line or a comment ahead of it is refused.
    if (number == 1) {
      if (line != kScheduleCsvHeader)
        throw InputError(name_ + ":1: expected the header \"" + std::string(kScheduleCsvHeader) +
                         "\", found \"" + Printable(line) + "\"");
      header_read_ = true;
      return;
    }
    // Blank lines are passed over and do not end a seed's rows.
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    const Row row = Parse(number, line);
    // A new seed closes the one before. CheckSeed empties rows_, which is how the next test knows
    // that a seed begins. With seeds 3, 3, 5, 3 the last row first closes 5, then is refused
    // because 3 was already seen.
    if (!rows_.empty() && row.seed != rows_.front().seed) CheckSeed();
    if (rows_.empty() && !seen_.insert(row.seed).second)
      throw InputError(name_ + ":" + N(number) + ": seed " + N(row.seed) +
                       " again after other seeds; the rows of a seed must follow one another");
    // More rows than the problem has operations hold a fault among them: one
    // row beyond is kept to show it, the rest are not.
    if (rows_.size() <= std::size_t(problem_.JobNum) * std::size_t(problem_.MachineNum)) rows_.push_back(row);
  }

  ScheduleVerdict Finish() {
    if (!header_read_)
      throw InputError(name_ + ": empty; expected the header \"" + std::string(kScheduleCsvHeader) + "\"");
    // The last seed has no row after it to close it, so it is checked here.
    if (!rows_.empty()) CheckSeed();
    if (seen_.empty()) throw InputError(name_ + ": no schedule in it");
    // Given seeds that never appeared follow the file's own seeds, in rising order.
    for (const auto& [seed, makespan] : given_) {
      if (seen_.count(seed)) continue;
      verdict_.lines.push_back("seed " + N(seed) + ": not in the file, makespan " + N(makespan) + " given");
      verdict_.all_valid = false;
    }
    // The verdict is moved out, so the reader is spent after this call.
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
      // A comma must follow each of the first five fields and none the sixth: "1,2,3" fails at the
      // third field, a seventh field fails at the sixth. When no comma is left, substr takes all
      // the rest.
      if ((comma == std::string_view::npos) != (i == 5) || !WholeNumber(rest.substr(0, comma), field[i]))
        throw refuse();
      rest.remove_prefix(i == 5 ? rest.size() : comma + 1);
    }
    // This bound lets CheckSeed narrow the seed to int for its lookup without changing it.
    if (field[0] < 0 || field[0] > INT_MAX)
      throw InputError(name_ + ":" + N(number) + ": seed " + N(field[0]) + " is not a seed");
    return {field[0], field[1], field[2], field[3], field[4], field[5]};
  }

  // An optional "-" and 1 to 15 digits.
  static bool WholeNumber(std::string_view text, long long& value) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    // Fifteen digits fit a long long with room to spare, so the sum below cannot overflow.
    if (text.empty() || text.size() > 15) return false;
    value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return true;
  }

  // Needs at least one row in rows_, as the seed is taken from the first.
  void CheckSeed() {
    const long long seed = rows_.front().seed;
    long long makespan = 0;
    std::optional<std::string> fault = FirstFault(rows_, problem_, makespan);
    const auto given = given_.find(int(seed));
    // The makespan is compared only for a schedule without fault, since otherwise it is still 0. A
    // seed that was not given a makespan is judged on its rows alone.
    if (!fault && given != given_.end() && given->second != makespan)
      fault = "makespan " + N(makespan) + ", but " + N(given->second) + " was given";
    verdict_.lines.push_back("seed " + N(seed) + ": " + fault.value_or("valid, makespan " + N(makespan)));
    verdict_.all_valid = verdict_.all_valid && !fault;
    if (keep_) {
      CheckedSchedule& kept = verdict_.schedules.emplace_back(CheckedSchedule{seed, !fault, {}});
      for (const Row& row : rows_)
        kept.rows.push_back({row.job, row.operation, row.machine, row.start, row.end});
    }
    // Line takes an empty rows_ as the start of a new seed.
    rows_.clear();
  }

  std::string name_;
  const BenchmarkInstance& problem_;
  const std::map<int, long long>& given_;
  bool keep_;
  bool header_read_ = false;
  std::vector<Row> rows_;  // of the seed being read
  // Seeds whose rows have begun, the one being read included.
  std::set<long long> seen_;
  ScheduleVerdict verdict_;
};

// Takes the source of lines as a callable, so that files and texts go through the same reader and
// the same checks.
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
  // The empty map is a temporary that lives until Verify returns, which covers the reader's
  // reference to it.
  return Verify(
      path, problem, {}, [&](const LineHandler& on_line) { ReadFileLines(path, kCsvLimits, on_line); }, true);
}
