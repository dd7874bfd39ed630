// Turns a chromosome into a schedule: each operation, in chromosome order,
// goes into the earliest idle gap of its machine that holds it and does not
// start before its job is ready, or else after the machine's last operation.
#pragma once

#include <cstdint>

// Decodes the problem's JobNum x MachineNum genes into MachineSchedule and
// JobSchedule and returns the makespan. Uses JspProblem's two counters.
// Raises Exception "問題の記述が正しくありません" rather than leave its tables
// for a problem or chromosome it cannot hold (beyond 50 x 50, a machine number
// outside the problem, more than 50 operations on a machine, or a job number
// that is not the problem's or occurs too often).
std::int32_t DecodeSchedule(const std::int32_t* chromosome);
