#include "platform/schedule_rules.h"

#include <algorithm>
#include <tuple>

namespace {

std::string N(std::int64_t value) { return std::to_string(value); }

std::string Operation(std::int64_t job, std::int64_t operation) {
  return "job " + N(job) + ", operation " + N(operation);
}

std::string Placed(const GivenOperation& row) {
  return Operation(row.job, row.operation) + " on machine " + N(row.machine);
}

// The first row in the order given that is no operation of the problem or
// repeats one before it; else none, and order holds the rows job by job and
// operation by operation. Sorting instead of a table of every operation
// keeps the work to the rows given, whatever size the problem claims.
std::optional<std::string> FirstStrayRow(std::span<const GivenOperation> rows, std::int64_t jobs,
                                         std::int64_t machines, std::vector<std::size_t>& order) {
  std::size_t stray = rows.size();
  for (std::size_t i = 0; i < rows.size() && stray == rows.size(); ++i) {
    const GivenOperation& row = rows[i];
    if (row.job < 0 || row.job >= jobs || row.operation < 0 || row.operation >= machines)
      stray = i;
    else
      order.push_back(i);
  }
  // Rows are mostly given job by job already: sorted only when they are not.
  const auto by_operation = [&](std::size_t a, std::size_t b) {
    return std::tie(rows[a].job, rows[a].operation, a) < std::tie(rows[b].job, rows[b].operation, b);
  };
  if (!std::is_sorted(order.begin(), order.end(), by_operation))
    std::sort(order.begin(), order.end(), by_operation);
  std::size_t repeat = rows.size();
  for (std::size_t p = 1; p < order.size(); ++p) {
    const GivenOperation &row = rows[order[p]], &before = rows[order[p - 1]];
    if (row.job == before.job && row.operation == before.operation) repeat = std::min(repeat, order[p]);
  }
  if (repeat < stray) return Placed(rows[repeat]) + " appears twice";
  if (stray < rows.size()) return Placed(rows[stray]) + ": the problem has no such operation";
  return std::nullopt;
}

// The first operation of the problem, job by job, that the rows in order
// (each once, job by job) lack.
std::optional<std::string> FirstMissing(std::span<const GivenOperation> rows,
                                        const std::vector<std::size_t>& order,
                                        const ScheduleProblem& problem) {
  std::int64_t expected = 0;
  for (const std::size_t i : order) {
    if (rows[i].job * problem.machines + rows[i].operation != expected) break;
    ++expected;
  }
  if (expected == problem.jobs * problem.machines) return std::nullopt;
  const std::string where = Operation(expected / problem.machines, expected % problem.machines);
  if (problem.machine.empty()) return where + " is missing";
  return where + " on machine " + N(problem.machine[std::size_t(expected)]) + " is missing";
}

}  // namespace

std::optional<std::string> FirstScheduleFault(std::span<const GivenOperation> rows,
                                              const ScheduleProblem& problem, std::int64_t& makespan) {
  std::vector<std::size_t> order;
  order.reserve(rows.size());
  if (auto fault = FirstStrayRow(rows, problem.jobs, problem.machines, order)) return fault;
  if (auto fault = FirstMissing(rows, order, problem)) return fault;

  const bool known = !problem.machine.empty();
  for (std::size_t p = 0; p < order.size(); ++p) {
    const GivenOperation& row = rows[order[p]];
    const std::int64_t k = row.operation;
    const auto on = [&] { return Operation(row.job, k) + " is on machine " + N(row.machine); };
    const auto where = [&] { return Placed(row); };
    if (known) {
      const std::int64_t machine = problem.machine[p], time = problem.time[p];
      if (row.machine != machine) return on() + ", the problem puts it on machine " + N(machine);
      if (row.end - row.start != time)
        return where() + " lasts " + N(row.end - row.start) + ", the problem gives " + N(time);
    } else {
      if (row.machine < 0 || row.machine >= problem.machines)
        return on() + ", the problem has machines 0 to " + N(problem.machines - 1);
      if (row.end < row.start)
        return where() + " ends at " + N(row.end) + ", before it starts at " + N(row.start);
    }
    if (row.start < 0) return where() + " starts at " + N(row.start) + ", before 0";
    if (k > 0) {
      const GivenOperation& before = rows[order[p - 1]];
      if (row.start < before.end)
        return where() + " starts at " + N(row.start) + ", before operation " + N(k - 1) + " ends at " +
               N(before.end);
    }
  }

  // On each machine by start: an operation overlaps another when it starts
  // before the latest end so far (operations of no time take no room). Every
  // machine is one of the problem's now, and has a row: the rows are put
  // machine by machine in one pass, then each machine's sorted.
  std::vector<std::size_t> first(std::size_t(problem.machines) + 1, 0);
  for (const GivenOperation& row : rows) ++first[std::size_t(row.machine) + 1];
  for (std::size_t m = 1; m < first.size(); ++m) first[m] += first[m - 1];
  std::vector<const GivenOperation*> placed(rows.size());
  std::vector<std::size_t> next(first.begin(), first.end() - 1);
  for (const GivenOperation& row : rows) placed[next[std::size_t(row.machine)]++] = &row;
  for (std::size_t m = 0; m + 1 < first.size(); ++m) {
    const auto begin = placed.begin() + std::ptrdiff_t(first[m]),
               end = placed.begin() + std::ptrdiff_t(first[m + 1]);
    std::sort(begin, end, [](const GivenOperation* a, const GivenOperation* b) {
      return std::tie(a->start, a->end, a->job, a->operation) <
             std::tie(b->start, b->end, b->job, b->operation);
    });
    const GivenOperation* latest = nullptr;
    for (auto at = begin; at != end; ++at) {
      const GivenOperation* row = *at;
      if (row->end == row->start) continue;
      if (latest && row->start < latest->end)
        return Operation(row->job, row->operation) + " on machine " + N(row->machine) + " (" + N(row->start) +
               "-" + N(row->end) + ") overlaps " + Operation(latest->job, latest->operation) + " (" +
               N(latest->start) + "-" + N(latest->end) + ")";
      if (!latest || row->end > latest->end) latest = row;
    }
  }
  makespan = 0;
  for (const GivenOperation& row : rows) makespan = std::max(makespan, row.end);
  return std::nullopt;
}
