// Evaluate: the bred generation becomes the current one, each chromosome is
// decoded, its makespan ranked, and the generation's best schedule kept.
#include <algorithm>
#include <cstring>

#include "ga_loop/decode_schedule.h"
#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"
#include "init/schedule_tables.h"

// Fitness needs only the makespans; the window's tables are decoded only
// where they are read: for the generation's best, whose schedule the best
// tables keep, and for the last individual, whose schedule the current
// tables are left holding. That gives the tables of a decode of every
// individual in turn with a snapshot at each new running best. A GA with a
// decoder of its own keeps no tables: its decoder gives a schedule when one
// is asked for.
void TGaOperation::Evaluate() {
  ScheduleDecoder& decoder = Decoder();
  const std::size_t row_size = sizeof(std::int32_t) * GeneLength;
  roulette_ready_ = false;

  // The makespans carried over, found while Parents is still the generation
  // before and for the same problem (-1 for the rows to decode).
  const bool same_problem = parent_makespans_decoder_ == decoder.Serial();
  for (int i = 0; i < PopulationSize; ++i) {
    const int source = copy_of_[i] - 1;
    Fitness[i] = same_problem && source >= 0 && std::memcmp(Children[i], Parents[source], row_size) == 0
                     ? parent_makespan_[source]
                     : -1;
  }

  // The bred rows become the current generation as they are; those to
  // decode, two at a time side by side.
  Parents = Children;
  int waiting = -1;  // a row to decode with the next
  for (int i = 0; i < PopulationSize; ++i) {
    if (Fitness[i] >= 0) continue;
    if (waiting < 0) {
      waiting = i;
    } else {
      decoder.Makespans(Parents[waiting], Parents[i], Fitness[waiting], Fitness[i]);
      waiting = -1;
    }
  }
  if (waiting >= 0) Fitness[waiting] = decoder.Makespan(Parents[waiting]);

  // The ranking: by ascending makespan, equal makespans in the order of
  // their index (as inserting each individual in turn after the ranked ones
  // with a makespan no larger would give). Makespans are never negative, so
  // the keys makespan x 2^32 + index order the individuals just so.
  for (int i = 0; i < PopulationSize; ++i) {
    parent_makespan_[i] = Fitness[i];
    rank_keys_[i] = std::uint64_t(std::uint32_t(Fitness[i])) << 32 | std::uint32_t(i);
  }
  std::sort(rank_keys_, rank_keys_ + PopulationSize);
  for (int i = 0; i < PopulationSize; ++i) Rank[i] = std::int32_t(rank_keys_[i] & 0xFFFFFFFFu);
  parent_makespans_decoder_ = decoder.Serial();

  // The first individual with the smallest makespan: its schedule into the
  // best tables, each row whole; then the last individual's.
  const int best = Rank[0], last = PopulationSize - 1;
  RunningBest = Fitness[best];
  if (own_decoder_) return;
  decoder.Decode(Parents[best]);
  std::memcpy(BestMachineSchedule.Row, MachineSchedule.Row,
              sizeof(ScheduleRow) * std::size_t(problem_.MachineNum));
  std::memcpy(BestJobSchedule.Row, JobSchedule.Row, sizeof(ScheduleRow) * std::size_t(problem_.JobNum));
  if (best != last) decoder.Decode(Parents[last]);
}
