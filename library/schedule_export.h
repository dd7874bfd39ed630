// The best schedule of a run as data: CSV rows and JSON, for other programs
// (and the checker) to read.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/scheduled_operation.h"

struct ScheduleTable;

// The schedule a table by job holds, job by job and operation by operation.
std::vector<ScheduledOperation> JobTableSchedule(const ScheduleTable& table, int jobs, int machines);
// The schedule the Gantt charts show after a run (BestJobSchedule).
std::vector<ScheduledOperation> BestSchedule(int jobs, int machines);

struct SeedSchedule {
  int seed;
  std::vector<ScheduledOperation> operations;  // by job, then operation
};

constexpr const char* kScheduleCsvHeader = "seed,job,operation,machine,start,end";

// The header and a row "seed,job,operation,machine,start,end" per operation,
// by seed, then as each schedule lists them. A seed given twice is written
// once: the same seed gives the same run.
void WriteScheduleCsv(std::ostream& out, std::span<const SeedSchedule> schedules);

// The JSON text [{"job":j,"operation":k,"machine":m,"start":s,"end":e},...]
// of the operations in the order given, without spaces.
std::string ScheduleJsonText(std::span<const ScheduledOperation> operations);
