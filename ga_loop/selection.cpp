// Select: one parent from the generation last evaluated, by roulette,
// tournament or uniform choice.
#include <algorithm>

#include "ga_loop/ga_operation.h"
#include "ga_loop/random_source.h"

std::int32_t TGaOperation::Select() {
  switch (SelectionMethod) {
    case kRouletteSelection:
      return SelectByRoulette();
    case kTournamentSelection:
      return SelectByTournament();
    default:
      return random_.Draw() % PopulationSize;
  }
}

// Roulette on the makespan distance to the generation's best: rank position
// i weighs 1/d with d = Fitness[Rank[i]] - Fitness[Rank[0]] + 10, as a 32-bit
// float. The walk stops at the first position whose running float sum is at
// least the target; the last position takes what rounding leaves over.
// The weights are the same for every selection of a generation, so their
// running sums are formed once per generation: the walk's sums exactly, in
// its order and precision, and the walk becomes a search in them.
std::int32_t TGaOperation::SelectByRoulette() {
  if (!roulette_ready_) {
    const long long best = Fitness[Rank[0]];
    float total = 0;
    float walked = 0;
    for (int i = 0; i < PopulationSize; ++i) {
      const long double reciprocal = 1.0L / static_cast<long double>(Fitness[Rank[i]] - best + 10);
      const float weight = float(reciprocal);
      total = float(static_cast<long double>(total) + reciprocal);
      walked = i == 0 ? weight : walked + weight;
      roulette_sums_[i] = walked;
    }
    roulette_total_ = total;
    roulette_ready_ = true;
  }
  const float target = float(static_cast<long double>(random_.Open01()) * roulette_total_);
  // The first of positions 0 ... last - 1 whose sum is at least the target,
  // else last: std::lower_bound's answer, found by halving without a
  // branch on the sums (the running sums never decrease). The answer stays
  // within first ... first + n.
  const int last = PopulationSize - 1;
  const float* first = roulette_sums_;
  for (int n = last; n > 1;) {
    const int half = n / 2;
    first = first[half] < target ? first + half : first;
    n -= half;
  }
  const int pos = int(first - roulette_sums_) + int(last > 0 && *first < target);
  return Rank[pos];
}

// Tournament of distinct entrants, drawn without replacement; only a strictly
// smaller makespan displaces the winner, so the first drawn wins ties.
// There are at least 1 and at most PopulationSize entrants, so the draw of a
// new entrant always ends.
std::int32_t TGaOperation::SelectByTournament() {
  if (++tournament_round_ == 0) {
    // The round counter wrapped: forget every old mark.
    std::fill(tournament_marks_, tournament_marks_ + PopulationSize, 0u);
    tournament_round_ = 1;
  }
  const int entrants = std::clamp(TournamentSize, 1, PopulationSize);
  std::int32_t winner = 0;
  for (int t = 0; t < entrants; ++t) {
    std::int32_t idx;
    do idx = random_.Draw() % PopulationSize;
    while (tournament_marks_[idx] == tournament_round_);
    tournament_marks_[idx] = tournament_round_;
    if (t == 0 || Fitness[idx] < Fitness[winner]) winner = idx;
  }
  return winner;
}
