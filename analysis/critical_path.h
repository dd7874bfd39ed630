// The critical path of a schedule: a chain of operations, each starting the
// moment its predecessor on its job or on its machine ends, from time 0 to
// the makespan. Its length is the makespan: no operation on it can be
// delayed without delaying the schedule.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/scheduled_operation.h"

// One critical path of a valid schedule (no two operations overlapping on a
// machine, each job's operations in their order), as indices into
// operations in time order; empty when the schedule waits somewhere on
// every chain, so that no chain reaches from 0 to the makespan. Where
// several chains qualify, the one taken ends at the operation of the lowest
// job (then operation) that ends at the makespan, and each step back goes to
// the job's predecessor before the machine's.
std::vector<std::size_t> CriticalPath(std::span<const ScheduledOperation> operations);
