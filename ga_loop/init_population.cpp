// InitPopulation: each individual starts sorted by job and is then shuffled
// by random exchanges.
#include <utility>

#include "ga_loop/ga_operation.h"
#include "ga_loop/random_source.h"
#include "init/jsp_problem.h"

void TGaOperation::InitPopulation() {
  const int jobs = problem_.JobNum;
  const int machines = problem_.MachineNum;
  SeparateChildren(false);
  for (int i = 0; i < PopulationSize; ++i) {
    std::int32_t* row = Children[i];
    // Sorted start: each job number repeated MachineNum times in a block.
    for (int j = 0; j < jobs; ++j)
      for (int k = 0; k < machines; ++k) row[j * machines + k] = j;
    // A single gene has no other position to exchange with: it stays.
    if (GeneLength < 2) continue;
    // Exchanges, at least GeneLength and at most GeneLength + 39 of them;
    // the stopping bound is drawn afresh before each.
    for (int n = 0;;) {
      if (n >= random_.Draw() % 40 + GeneLength) break;
      int p;
      do p = random_.Draw() % GeneLength;
      while (p == 0);
      const int q = random_.Draw() % p;
      ++n;
      std::swap(row[q], row[p]);
    }
  }
}
