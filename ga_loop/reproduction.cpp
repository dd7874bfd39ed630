// Reproduce: the next generation in Children from Parents: the elites, then
// pairs of offspring crossed or copied, then mutation of the non-elite rows.
#include <algorithm>
#include <cstring>

#include "ga_loop/ga_operation.h"
#include "ga_loop/random_source.h"
#include "init/jsp_problem.h"

void TGaOperation::Reproduce() {
  // Every row of Children is filled below.
  SeparateChildren(false);
  // The elites.
  CopyElite();
  // Pairs: two selections, then the crossover decision.
  const RateTest crossover(CrossoverRate, random_);
  for (std::int32_t slot = EliteNum; slot < PopulationSize; slot += 2) {
    const std::int32_t a = Select();
    const std::int32_t b = Select();
    if (crossover.Draw()) {
      Crossover(a, b, slot);
    } else {
      CopyPair(a, b, slot);
    }
  }
  // Mutation.
  Mutate();
}

void TGaOperation::CopyElite() {
  SeparateChildren(true);
  for (int k = 0; k < EliteNum; ++k) {
    std::memcpy(Children[k], Parents[Rank[k]], sizeof(std::int32_t) * GeneLength);
    copy_of_[k] = Rank[k] + 1;
  }
}

// A pair fills rows slot and slot + 1; when only the last row is left, rows
// PopulationSize - 2 and PopulationSize - 1. A population of one without an
// elite has a single row: the first offspring takes it.
void TGaOperation::PairRows(std::int32_t slot, std::int32_t& first, std::int32_t& second) const {
  if (slot + 1 < PopulationSize) {
    first = slot;
    second = slot + 1;
  } else if (PopulationSize >= 2) {
    first = PopulationSize - 2;
    second = PopulationSize - 1;
  } else {
    first = 0;
    second = -1;
  }
}

void TGaOperation::CopyPair(std::int32_t a, std::int32_t b, std::int32_t slot) {
  SeparateChildren(true);
  std::int32_t first, second;
  PairRows(slot, first, second);
  std::memcpy(Children[first], Parents[a], sizeof(std::int32_t) * GeneLength);
  copy_of_[first] = a + 1;
  if (second >= 0) {
    std::memcpy(Children[second], Parents[b], sizeof(std::int32_t) * GeneLength);
    copy_of_[second] = b + 1;
  }
}

// Two cut points; the genes that the middle segments share change places,
// the rest of each middle keeps its parent's order.
void TGaOperation::Crossover(std::int32_t a, std::int32_t b, std::int32_t slot) {
  SeparateChildren(true);
  const int genes = GeneLength;
  // The rows of the two children.
  std::int32_t first, second;
  PairRows(slot, first, second);
  std::int32_t* const child1 = Children[first];
  std::int32_t* const child2 = second >= 0 ? Children[second] : spare_row_;
  // A parent crossed with itself gives two copies of it.
  copy_of_[first] = a == b ? a + 1 : 0;
  if (second >= 0) copy_of_[second] = copy_of_[first];

  // The middle segment cut1 ... cut2 - 1; never the last gene. A single
  // gene cannot be cut: both children are then their parents.
  int cut1 = 0, cut2 = 0;
  if (genes >= 2) {
    do cut2 = random_.Draw() % genes;
    while (cut2 == 0);
    cut1 = random_.Draw() % cut2;
  }

  // Scratch copies of the parents' middles, all that the steps below
  // read or change of them; one and the same row when a = b.
  const std::size_t middle = sizeof(std::int32_t) * std::size_t(cut2 - cut1);
  std::memcpy(Work[a] + cut1, Parents[a] + cut1, middle);
  std::memcpy(Work[b] + cut1, Parents[b] + cut1, middle);
  std::int32_t* const A = Work[a];
  std::int32_t* const B = Work[b];

  // Outside the middle each child takes its parent's genes; the
  // middle starts empty (-1).
  const std::size_t after = sizeof(std::int32_t) * std::size_t(genes - cut2);
  std::memcpy(child1, Parents[a], sizeof(std::int32_t) * std::size_t(cut1));
  std::memcpy(child1 + cut2, Parents[a] + cut2, after);
  std::memcpy(child2, Parents[b], sizeof(std::int32_t) * std::size_t(cut1));
  std::memcpy(child2 + cut2, Parents[b] + cut2, after);
  std::fill(child1 + cut1, child1 + cut2, -1);
  std::fill(child2 + cut1, child2 + cut2, -1);

  // Matching: each middle position j of A, in ascending order, takes the
  // first middle position k of B still holding the same job. So the n-th
  // copy of a job in A's middle meets the n-th copy in B's middle; each
  // job's copies in B's middle are kept in a list, in ascending order.
  const int jobs = problem_.JobNum;
  std::fill(first_in_b_, first_in_b_ + jobs, -1);
  for (int k = cut2 - 1; k >= cut1; --k) {
    next_in_b_[k] = first_in_b_[B[k]];
    first_in_b_[B[k]] = k;
  }
  for (int j = cut1; j < cut2; ++j) {
    const std::int32_t gene = A[j];
    if (gene < 0) continue;
    const int k = first_in_b_[gene];
    if (k < 0) continue;
    first_in_b_[gene] = next_in_b_[k];
    child2[j] = gene;
    child1[k] = gene;
    A[j] = -1;
    B[k] = -1;
  }

  // Filling: what is left of each middle goes, in its parent's order,
  // to the first empty middle positions of its child.
  int empty1 = cut1, empty2 = cut1;
  for (int j = cut1; j < cut2; ++j) {
    if (A[j] != -1) {
      while (child1[empty1] != -1) ++empty1;
      child1[empty1] = A[j];
    }
    if (B[j] != -1) {
      while (child2[empty2] != -1) ++empty2;
      child2[empty2] = B[j];
    }
  }
}
