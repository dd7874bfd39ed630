// One operation of a schedule, as the runs' best schedules, the schedule
// checker, records and the charts of the report and of gantt hold it.
#pragma once

#include <cstdint>

struct ScheduledOperation {
  int job;        // from 0, as in the problem
  int operation;  // the job's operation, from 0
  int machine;    // from 0
  std::int64_t start;
  std::int64_t end;
};
