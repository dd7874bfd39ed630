#include "ga_loop/decode_schedule.h"

#include <algorithm>
#include <cstring>

#include "init/jsp_problem.h"
#include "init/schedule_tables.h"
#include "init/texts.h"
#include "platform/exceptions.h"

namespace {

[[noreturn]] void Undecodable() { throw Exception(kProblemMalformedMessage); }

constexpr int kRowCapacity = sizeof(ScheduleRow::Entry) / sizeof(ScheduleEntry);

}  // namespace

std::int32_t DecodeSchedule(const std::int32_t* chromosome) {
  TJspProblem& problem = *JspProblem;
  const int jobs = problem.JobNum;
  const int machines = problem.MachineNum;
  if (jobs < 1 || machines < 1 || jobs > kMaxJobs || machines > kMaxMachines) Undecodable();
  std::int32_t* const job_op_count = problem.JobOpCount;
  std::int32_t* const machine_op_count = problem.MachineOpCount;

  // 1 - Clear the tables within the problem's size.
  for (int m = 0; m < machines; ++m) {
    std::memset(MachineSchedule.Row[m].Entry, 0, sizeof(ScheduleEntry) * jobs);
    MachineSchedule.Row[m].LastEnd = 0;
  }
  for (int j = 0; j < jobs; ++j) {
    std::memset(JobSchedule.Row[j].Entry, 0, sizeof(ScheduleEntry) * machines);
    JobSchedule.Row[j].LastEnd = 0;
  }
  // 2 - No operation placed yet.
  std::fill(job_op_count, job_op_count + jobs, 0);
  std::fill(machine_op_count, machine_op_count + machines, 0);

  // 3 - Place each gene's operation.
  const int genes = jobs * machines;
  for (int g = 0; g < genes; ++g) {
    const int b = chromosome[g];
    if (unsigned(b) >= unsigned(jobs)) Undecodable();
    const int k = job_op_count[b];
    if (k >= machines) Undecodable();
    const int d = problem.MachineNo[b][k];
    if (unsigned(d) >= unsigned(machines)) Undecodable();
    const int p = problem.ProcTime[b][k];
    ScheduleRow& job_row = JobSchedule.Row[b];
    ScheduleRow& machine_row = MachineSchedule.Row[d];
    ScheduleEntry* const entry = machine_row.Entry;
    const int r = job_row.LastEnd;
    const int n = machine_op_count[d];
    if (n >= kRowCapacity) Undecodable();

    int s;
    if (n == 0) {
      // 3.2 - The machine's first operation starts when its job is ready.
      s = r;
      entry[0] = {s, s + p, b};
      machine_row.LastEnd = s + p;
    } else {
      // 3.3 - The first gap ahead of an entry that holds the operation, which
      // then starts no earlier than r and ends by that entry's start.
      int e = 0;
      while (e < n && !((e == 0 || entry[e].Start - entry[e - 1].End >= p) && entry[e].Start - p >= r)) ++e;
      if (e < n) {
        std::memmove(entry + e + 1, entry + e, sizeof(ScheduleEntry) * (n - e));
        s = e == 0 ? r : std::max(r, entry[e - 1].End);
        entry[e] = {s, s + p, b};
      } else {
        // 3.4 - After the machine's last operation.
        s = r > machine_row.LastEnd ? r : machine_row.LastEnd;
        entry[n] = {s, s + p, b};
        machine_row.LastEnd = s + p;
      }
    }
    // 3.5, 3.6 - The job's entry and ready time; one more placed of each.
    job_row.Entry[k] = {s, s + p, d};
    job_row.LastEnd = s + p;
    ++job_op_count[b];
    ++machine_op_count[d];
  }

  // 4 - The makespan: the latest end among the jobs.
  std::int32_t makespan = 0;
  for (int j = 0; j < jobs; ++j) makespan = std::max(makespan, JobSchedule.Row[j].LastEnd);
  return makespan;
}
