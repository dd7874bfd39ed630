// The schedule decoder read plainly, step by step as the algorithm states
// it, on the same tables and counters as the real one: the yardstick that
// the real decoder must match table for table, and the baseline of the
// benchmarks.
#pragma once

#include <cstdint>

namespace plain {

// Decodes the problem's JobNum x MachineNum genes into MachineSchedule and
// JobSchedule, counting in JspProblem's two counters; returns the makespan.
// Only for valid chromosomes of problems the tables hold.
std::int32_t DecodeSchedule(const std::int32_t* chromosome);

}  // namespace plain
