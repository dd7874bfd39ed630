/*
 * Turns a chromosome into a schedule by placing one operation per gene, in the first gap on its
 * machine that holds it or else at the end, without moving the times of those already placed. A
 * gene names a job; the job's counter tells which of its operations is next, and the problem gives
 * machine and duration. Each operation goes into the machine's row, kept in time order, and into
 * the job's row, whose LastEnd is the earliest start for the job's next one.
 */
#include "support/plain_decode.h"

#include "init/jsp_problem.h"
#include "init/schedule_tables.h"

namespace plain {

std::int32_t DecodeSchedule(const std::int32_t* chromosome) {
  TJspProblem& problem = *JspProblem;
  const int jobs = problem.JobNum;
  const int machines = problem.MachineNum;

  // Clear the tables within the problem's size.
  for (int m = 0; m < machines; ++m) {
    for (int e = 0; e < jobs; ++e) MachineSchedule.Row[m].Entry[e] = {0, 0, 0};
    MachineSchedule.Row[m].LastEnd = 0;
  }
  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) JobSchedule.Row[j].Entry[k] = {0, 0, 0};
    JobSchedule.Row[j].LastEnd = 0;
  }
  // The counters.
  for (int j = 0; j < jobs; ++j) problem.JobOpCount[j] = 0;
  for (int m = 0; m < machines; ++m) problem.MachineOpCount[m] = 0;

  // Each gene in turn.
  for (int g = 0; g < jobs * machines; ++g) {
    const int b = chromosome[g];
    const int k = problem.JobOpCount[b];
    const int d = problem.MachineNo[b][k];
    const int p = problem.ProcTime[b][k];
    const int r = JobSchedule.Row[b].LastEnd;
    const int n = problem.MachineOpCount[d];
    ScheduleRow& row = MachineSchedule.Row[d];
    int s;
    if (n == 0) {
      s = r;
      row.Entry[0] = {s, s + p, b};
      row.LastEnd = s + p;
    } else {
      // Looks for the first entry the operation fits before. With p = 3, r = 2 and entries 0-4 and
      // 8-10, e = 0 fails as 0 - 3 < 2; e = 1 passes as 8 - 4 >= 3 and 8 - 3 >= 2, and the
      // operation gets 4-7.
      int e = 0;
      while (e < n) {
        const bool gap_holds = e == 0 || row.Entry[e].Start - row.Entry[e - 1].End >= p;
        const bool ends_in_time = row.Entry[e].Start - p >= r;
        if (gap_holds && ends_in_time) break;
        ++e;
      }
      if (e < n) {
        for (int q = n; q > e; --q) row.Entry[q] = row.Entry[q - 1];
        if (e == 0) {
          s = r;
        } else {
          s = r > row.Entry[e - 1].End ? r : row.Entry[e - 1].End;
        }
        // The row's LastEnd stays, since the new operation ends by the start of the entry after
        // it.
        row.Entry[e] = {s, s + p, b};
      } else {
        s = r > row.LastEnd ? r : row.LastEnd;
        row.Entry[n] = {s, s + p, b};
        row.LastEnd = s + p;
      }
    }
    JobSchedule.Row[b].Entry[k] = {s, s + p, d};
    JobSchedule.Row[b].LastEnd = s + p;
    problem.JobOpCount[b] = problem.JobOpCount[b] + 1;
    problem.MachineOpCount[d] = problem.MachineOpCount[d] + 1;
  }

  // The makespan.
  std::int32_t makespan = 0;
  for (int j = 0; j < jobs; ++j)
    if (JobSchedule.Row[j].LastEnd > makespan) makespan = JobSchedule.Row[j].LastEnd;
  return makespan;
}

}  // namespace plain
