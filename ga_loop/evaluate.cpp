// Evaluate: the bred generation becomes the current one, each chromosome is
// decoded, its makespan ranked, and the generation's best schedule kept.
#include <algorithm>
#include <cstring>

#include "ga_loop/decode_schedule.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"
#include "init/schedule_tables.h"

namespace {

// Copies the current schedule, each row whole, into the best tables.
void TakeSnapshot(int machines, int jobs) {
  std::memcpy(BestMachineSchedule.Row, MachineSchedule.Row, sizeof(ScheduleRow) * machines);
  std::memcpy(BestJobSchedule.Row, JobSchedule.Row, sizeof(ScheduleRow) * jobs);
}

}  // namespace

void TGaOperation::Evaluate() {
  const int machines = JspProblem->MachineNum;
  const int jobs = JspProblem->JobNum;
  roulette_ready_ = false;

  // 1 - Clear the fitness and the ranking.
  std::fill(Fitness, Fitness + PopulationSize, 0);
  std::fill(Rank, Rank + PopulationSize, 0);

  // 2 - Each individual in turn.
  for (int i = 0; i < PopulationSize; ++i) {
    std::memcpy(Parents[i], Children[i], sizeof(std::int32_t) * GeneLength);
    const std::int32_t makespan = DecodeSchedule(Parents[i]);
    Fitness[i] = makespan;

    // Insert i before the first ranked individual with a strictly larger
    // makespan. The ranked ones are in ascending order, so that place is
    // found by halving; equal makespans keep the order of their index.
    const int place = int(std::upper_bound(Rank, Rank + i, makespan,
                                           [this](std::int32_t value, std::int32_t individual) {
                                             return value < Fitness[individual];
                                           }) -
                          Rank);
    std::memmove(Rank + place + 1, Rank + place, sizeof(std::int32_t) * (i - place));
    Rank[place] = i;

    // Keep the schedule of the first individual with the smallest makespan.
    if (i == 0 || makespan < RunningBest) {
      RunningBest = makespan;
      TakeSnapshot(machines, jobs);
    }
  }
}
