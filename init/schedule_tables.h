// Schedules as the decoder writes them: one table by machine and one by job,
// and the two best tables that keep the schedule of a generation's best.
#pragma once

#include <cstdint>

#include "init/capacity.h"

struct ScheduleEntry {
  std::int32_t Start;
  std::int32_t End;    // start plus processing time
  std::int32_t Other;  // the job in a machine row, the machine in a job row
};

// 50 entries and the row's last end time; a row is always copied whole.
struct ScheduleRow {
  ScheduleEntry Entry[kMaxJobs > kMaxMachines ? kMaxJobs : kMaxMachines];
  std::int32_t LastEnd;
};

struct ScheduleTable {
  ScheduleRow Row[kMaxJobs > kMaxMachines ? kMaxJobs : kMaxMachines];
};

// Process-wide, zero at start-up, reused by every run.
extern ScheduleTable MachineSchedule;      // row m: the operations on machine m by start time
extern ScheduleTable JobSchedule;          // row j: entry k is operation k of job j
extern ScheduleTable BestMachineSchedule;  // MachineSchedule of the generation's best
extern ScheduleTable BestJobSchedule;      // JobSchedule of the generation's best
