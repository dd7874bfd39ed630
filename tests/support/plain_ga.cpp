/*
 * Carries out one generation of the genetic algorithm on the arrays of the TGaOperation passed in.
 * Evaluate moves Children to Parents, decodes them and fills Fitness and Rank; Reproduce then
 * reads these to breed the next Children, so the two alternate, Evaluate first. Lower fitness is
 * better, as it is the makespan. The order and number of random draws are part of the result, so
 * statements that draw must not be reordered or merged.
 */
#include "support/plain_ga.h"

#include <utility>

#include "ga_loop/ga_operation.h"
#include "ga_loop/random_source.h"
#include "init/jsp_problem.h"
#include "init/schedule_tables.h"
#include "support/plain_decode.h"

namespace plain {

void Evaluate(TGaOperation& ga) {
  const int n = ga.PopulationSize;
  for (int i = 0; i < n; ++i) ga.Fitness[i] = ga.Rank[i] = 0;
  for (int i = 0; i < n; ++i) {
    for (int g = 0; g < ga.GeneLength; ++g) ga.Parents[i][g] = ga.Children[i][g];
    ga.Fitness[i] = plain::DecodeSchedule(ga.Parents[i]);
    // Insertion into the ranking; the strict comparison leaves equals in index order. Fitness 60,
    // 55, 60 gives Rank 1, 0, 2.
    int j = 0;
    while (j < i && !(ga.Fitness[i] < ga.Fitness[ga.Rank[j]])) ++j;
    if (j < i) {
      for (int m = i; m > j; --m) ga.Rank[m] = ga.Rank[m - 1];
      ga.Rank[j] = i;
    } else {
      ga.Rank[i] = i;
    }
    // The schedule is copied at once because the next decode overwrites the tables. At i == 0 the
    // best starts afresh for this population.
    if (i == 0 || ga.Fitness[i] < ga.RunningBest) {
      ga.RunningBest = ga.Fitness[i];
      for (int m = 0; m < JspProblem->MachineNum; ++m) BestMachineSchedule.Row[m] = MachineSchedule.Row[m];
      for (int j2 = 0; j2 < JspProblem->JobNum; ++j2) BestJobSchedule.Row[j2] = JobSchedule.Row[j2];
    }
  }
}

std::int32_t Select(TGaOperation& ga) {
  const int n = ga.PopulationSize;
  auto* mark = new std::int32_t[n];
  auto* weight = new float[n];
  std::int32_t result;
  if (ga.SelectionMethod == 0) {
    float total = 0;
    for (int i = 0; i < n; ++i) {
      // The 10 keeps the divisor above zero for the best one: it weighs 1/10, one that is 10 worse
      // 1/20.
      const long long d = (long long)ga.Fitness[ga.Rank[i]] - ga.Fitness[ga.Rank[0]] + 10;
      weight[i] = float(1.0L / d);
      total = float(total + 1.0L / d);
    }
    const float target = float(Random01() * (long double)total);
    int pos = 0;
    float cum = weight[0];
    // The test on pos stops at the last rank if rounding leaves the sum below the target.
    while (cum < target && pos != n - 1) {
      ++pos;
      cum = float(cum + weight[pos]);
    }
    result = ga.Rank[pos];
  } else if (ga.SelectionMethod == 1) {
    for (int i = 0; i < n; ++i) mark[i] = 0;
    std::int32_t winner = 0;
    // Contestants are distinct, so TournamentSize must not exceed the population or the redraw
    // finds no free index. The first drawn wins a tie.
    for (int t = 0; t < ga.TournamentSize; ++t) {
      std::int32_t idx = RandomDraw() % n;
      while (mark[idx] == 1) idx = RandomDraw() % n;
      mark[idx] = 1;
      if (t == 0 || ga.Fitness[idx] < ga.Fitness[winner]) winner = idx;
    }
    result = winner;
  } else {
    result = RandomDraw() % n;
  }
  delete[] mark;
  delete[] weight;
  return result;
}

void Crossover(TGaOperation& ga, std::int32_t a, std::int32_t b, std::int32_t slot) {
  const int n = ga.GeneLength;
  // A pair needs two rows, so at the last slot it moves back by one and overwrites the child
  // before.
  if (slot == ga.PopulationSize - 1) slot = ga.PopulationSize - 2;
  std::int32_t* c1 = ga.Children[slot];
  std::int32_t* c2 = ga.Children[slot + 1];
  // Works on copies, since matched genes are blanked with -1 and the parents may be selected
  // again.
  for (int g = 0; g < n; ++g) ga.Work[a][g] = ga.Parents[a][g];
  for (int g = 0; g < n; ++g) ga.Work[b][g] = ga.Parents[b][g];
  std::int32_t* A = ga.Work[a];
  std::int32_t* B = ga.Work[b];
  // Gives 0 <= cut1 < cut2 < n: the middle section is never empty and the last gene always stays.
  // It needs at least two genes.
  int cut2 = RandomDraw() % n;
  while (cut2 == 0) cut2 = RandomDraw() % n;
  const int cut1 = RandomDraw() % cut2;
  for (int j = 0; j < n; ++j) {
    if (j < cut1 || j >= cut2) {
      c1[j] = A[j];
      c2[j] = B[j];
    } else {
      c1[j] = c2[j] = -1;
    }
  }
  // A gene found in both sections changes places: c2 gets it where A had it, c1 where B had it.
  for (int j = cut1; j < cut2; ++j) {
    for (int k = cut1; k < cut2; ++k) {
      if (B[k] == A[j]) {
        c2[j] = A[j];
        c1[k] = A[j];
        A[j] = -1;
        B[k] = -1;
        break;
      }
    }
  }
  // Unmatched genes fill their own child's blanks from the left, so each child keeps its parent's
  // job counts. Sections 0 1 1 and 1 2 0 become 1 1 0 in c1 and 0 1 2 in c2.
  for (int j = cut1; j < cut2; ++j) {
    if (A[j] != -1) {
      int e = cut1;
      while (c1[e] != -1) ++e;
      c1[e] = A[j];
    }
    if (B[j] != -1) {
      int e = cut1;
      while (c2[e] != -1) ++e;
      c2[e] = B[j];
    }
  }
}

void Mutate(TGaOperation& ga) {
  for (int k = ga.EliteNum; k < ga.PopulationSize; ++k) {
    for (int j = 0; j < ga.GeneLength; ++j) {
      if (Random01() < ga.MutationRate) {
        // A swap with another position keeps the job counts, so the chromosome stays valid.
        int p = RandomDraw() % ga.GeneLength;
        while (p == j) p = RandomDraw() % ga.GeneLength;
        std::swap(ga.Children[k][j], ga.Children[k][p]);
      }
    }
  }
}

void Reproduce(TGaOperation& ga) {
  ga.CopyElite();
  for (int slot = ga.EliteNum; slot < ga.PopulationSize; slot += 2) {
    const std::int32_t a = Select(ga);
    const std::int32_t b = Select(ga);
    if (Random01() < ga.CrossoverRate) {
      Crossover(ga, a, b, slot);
    } else {
      ga.CopyPair(a, b, slot);
    }
  }
  Mutate(ga);
}

}  // namespace plain
