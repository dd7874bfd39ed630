/*
 * Turns a table of scheduled operations into a flat list and writes such lists as CSV or JSON. The
 * list runs by job, then operation, and both writers keep the order they are given within a
 * schedule.
 */
#include "library/schedule_export.h"

#include <algorithm>
#include <string>

#include "init/schedule_tables.h"

std::vector<ScheduledOperation> BestSchedule(int jobs, int machines) {
  return JobTableSchedule(BestJobSchedule, jobs, machines);
}

// The result is a copy that no longer depends on the table. The counts must lie within the table's
// rows and entries, as they are not checked here.
std::vector<ScheduledOperation> JobTableSchedule(const ScheduleTable& table, int jobs, int machines) {
  std::vector<ScheduledOperation> operations;
  operations.reserve(std::size_t(jobs) * std::size_t(machines));
  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) {
      // In a job's row entry k is operation k, and Other its machine.
      const ScheduleEntry& entry = table.Row[j].Entry[k];
      operations.push_back({j, k, entry.Other, entry.Start, entry.End});
    }
  }
  return operations;
}

void WriteScheduleCsv(std::ostream& out, std::span<const SeedSchedule> schedules) {
  // Sorting pointers spares copying the operation lists and leaves the caller's order alone. The
  // sort is stable, so of equal seeds the first given is written: seeds 3, 1, 3 give 1 and then
  // the first 3.
  std::vector<const SeedSchedule*> by_seed;
  for (const SeedSchedule& schedule : schedules) by_seed.push_back(&schedule);
  std::stable_sort(by_seed.begin(), by_seed.end(),
                   [](const SeedSchedule* a, const SeedSchedule* b) { return a->seed < b->seed; });
  out << kScheduleCsvHeader << '\n';
  for (std::size_t i = 0; i < by_seed.size(); ++i) {
    if (i > 0 && by_seed[i]->seed == by_seed[i - 1]->seed) continue;
    for (const ScheduledOperation& o : by_seed[i]->operations)
      out << by_seed[i]->seed << ',' << o.job << ',' << o.operation << ',' << o.machine << ',' << o.start
          << ',' << o.end << '\n';
  }
}

std::string ScheduleJsonText(std::span<const ScheduledOperation> operations) {
  std::string text = "[";
  for (const ScheduledOperation& o : operations) {
    // Only the opening bracket makes a size of 1, so the first object gets no comma. An empty list
    // gives "[]".
    if (text.size() > 1) text += ',';
    text += "{\"job\":" + std::to_string(o.job) + ",\"operation\":" + std::to_string(o.operation) +
            ",\"machine\":" + std::to_string(o.machine) + ",\"start\":" + std::to_string(o.start) +
            ",\"end\":" + std::to_string(o.end) + '}';
  }
  return text + ']';
}
