#include "analysis/critical_path.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr std::size_t kNone = std::size_t(-1);

}  // namespace

std::vector<std::size_t> CriticalPath(std::span<const ScheduledOperation> operations) {
  const std::size_t count = operations.size();
  if (count == 0) return {};
  // Each operation's predecessor on its job and on its machine: the one
  // before it in the job's order and in the machine's order of start times.
  std::vector<std::size_t> job_before(count, kNone), machine_before(count, kNone);
  std::map<std::pair<int, int>, std::size_t> by_job_operation;
  std::map<int, std::vector<std::size_t>> on_machine;
  for (std::size_t i = 0; i < count; ++i) {
    by_job_operation[{operations[i].job, operations[i].operation}] = i;
    on_machine[operations[i].machine].push_back(i);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto before = by_job_operation.find({operations[i].job, operations[i].operation - 1});
    if (before != by_job_operation.end()) job_before[i] = before->second;
  }
  for (auto& [machine, placed] : on_machine) {
    std::sort(placed.begin(), placed.end(), [&](std::size_t a, std::size_t b) {
      const ScheduledOperation &x = operations[a], &y = operations[b];
      return std::tie(x.start, x.end, x.job, x.operation) < std::tie(y.start, y.end, y.job, y.operation);
    });
    for (std::size_t k = 1; k < placed.size(); ++k) machine_before[placed[k]] = placed[k - 1];
  }

  // Whether a chain without waiting reaches back from an operation's start
  // to 0, settled in order of start times (a predecessor ends no later than
  // its successor starts, so it is settled first).
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(operations[a].start, operations[a].end) <
           std::tie(operations[b].start, operations[b].end);
  });
  std::vector<bool> from_zero(count, false);
  const auto step_back = [&](std::size_t i) -> std::size_t {
    for (const std::size_t before : {job_before[i], machine_before[i]})
      if (before != kNone && from_zero[before] && operations[before].end == operations[i].start)
        return before;
    return kNone;
  };
  for (const std::size_t i : order) from_zero[i] = operations[i].start == 0 || step_back(i) != kNone;

  std::int64_t makespan = 0;
  for (const ScheduledOperation& o : operations) makespan = std::max(makespan, o.end);
  std::size_t last = kNone;
  for (std::size_t i = 0; i < count; ++i) {
    const ScheduledOperation& o = operations[i];
    if (o.end != makespan || !from_zero[i]) continue;
    if (last == kNone ||
        std::tie(o.job, o.operation) < std::tie(operations[last].job, operations[last].operation))
      last = i;
  }
  std::vector<std::size_t> path;
  for (std::size_t i = last; i != kNone; i = operations[i].start == 0 ? kNone : step_back(i))
    path.push_back(i);
  std::reverse(path.begin(), path.end());
  return path;
}
