// The rules every schedule of a job-shop problem keeps, checked in one place
// for the schedule checker (corvane-batch verify) and for the reader of run
// records, so that both find the same faults in the same words. Plain C++.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One operation as a schedule file or a record gives it, before it is
// checked (any numbers, hence 64 bits; ScheduledOperation holds the checked
// ones): job and operation from 0, as in the problem.
struct GivenOperation {
  std::int64_t job, operation, machine, start, end;
};

// What a schedule is checked against: the problem's size and, when its data
// is at hand, each operation's machine and time, job by job (the entry of
// job j's operation k is j * machines + k).
struct ScheduleProblem {
  std::int64_t jobs = 0, machines = 0;      // each at most 2^31
  std::vector<std::int64_t> machine, time;  // empty when only the size is known
};

// The first fault of the schedule, naming its job, operation and machine,
// or none, and then makespan is its latest end. The faults, in the order
// looked for: a row in the order given that is no operation of the problem
// or repeats one; an operation missing; job by job and operation by
// operation, one on another machine or lasting another time than the
// problem gives (without the problem's data: on no machine of the problem,
// or ending before it starts), starting before 0 or before the job's
// operation before it ends; then, machine by machine, two operations that
// overlap. Times have at most 15 digits.
std::optional<std::string> FirstScheduleFault(std::span<const GivenOperation> rows,
                                              const ScheduleProblem& problem, std::int64_t& makespan);
