// Mutate: swap mutation of every non-elite row of Children.
#include <utility>

#include "ga_loop/ga_operation.h"
#include "ga_loop/random_source.h"

void TGaOperation::Mutate() {
  SeparateChildren(true);
  // One Random01 draw per gene of every non-elite row, mutated or not.
  const RateTest mutation(MutationRate, random_);
  for (int k = EliteNum; k < PopulationSize; ++k) {
    std::int32_t* row = Children[k];
    // A swap reaches anywhere in the row: have the next row on its way while
    // this one is mutated (16 genes to a cache line).
    if (k + 1 < PopulationSize)
      for (int j = 0; j < GeneLength; j += 16) __builtin_prefetch(Children[k + 1] + j);
    for (int j = mutation.NextFiring(0, GeneLength); j < GeneLength;
         j = mutation.NextFiring(j + 1, GeneLength)) {
      // A single gene has no other position to exchange with.
      if (GeneLength < 2) continue;
      int p;
      do p = random_.Draw() % GeneLength;
      while (p == j);
      if (row[j] == row[p]) continue;
      std::swap(row[j], row[p]);
      copy_of_[k] = 0;
    }
  }
}
