#include "library/schedule_export.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "init/schedule_tables.h"

std::vector<ScheduledOperation> BestSchedule(int jobs, int machines) {
  std::vector<ScheduledOperation> operations;
  operations.reserve(std::size_t(jobs) * std::size_t(machines));
  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) {
      // In a job's row entry k is operation k, and Other its machine.
      const ScheduleEntry& entry = BestJobSchedule.Row[j].Entry[k];
      operations.push_back({j, k, entry.Other, entry.Start, entry.End});
    }
  }
  return operations;
}

void WriteScheduleCsv(std::ostream& out, std::span<const SeedSchedule> schedules) {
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

nlohmann::ordered_json ScheduleJson(std::span<const ScheduledOperation> operations) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const ScheduledOperation& o : operations)
    array.push_back({{"job", o.job},
                     {"operation", o.operation},
                     {"machine", o.machine},
                     {"start", o.start},
                     {"end", o.end}});
  return array;
}
