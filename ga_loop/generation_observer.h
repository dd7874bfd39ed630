// The figures of each generation of a run, handed to an observer installed
// for the runs that follow, which may end the run there. corvane-batch's
// budgets, traces and results come through it; the window installs none.
#pragma once

#include <cstdint>

// A generation once it has been evaluated and its statistics taken.
struct GenerationFigures {
  std::int32_t generation;       // 0 for the initial population
  std::int32_t best;             // the generation's best makespan
  float average;                 // its mean makespan
  std::int32_t best_so_far;      // the run's best makespan up to here
  std::int32_t best_generation;  // the first generation that reached best_so_far
  std::int64_t evaluations;      // chromosomes evaluated so far, this generation's included
  std::int64_t per_generation;   // chromosomes one more generation would evaluate
  bool optimum;                  // it reached the benchmark's optimum, which ends the run
  bool last;                     // it is the run's last generation
};

class GenerationObserver {
 public:
  virtual ~GenerationObserver() = default;
  // Whether the window shows each generation as the run makes it (the
  // convergence chart, the bar, the counter, the status in the log). A run
  // that is not shown leaves the same log and best schedule behind.
  virtual bool ShowsGenerations() const = 0;
  // After each generation, once it is shown; true ends the run there, as if
  // it were its last generation. Nothing is drawn in the call, so the
  // generations up to there are those of the same run without an observer.
  virtual bool EndsAfter(const GenerationFigures& figures) = 0;
};

// Installs the observer of the runs that follow (null: none). It is not
// owned and must outlive those runs.
void SetGenerationObserver(GenerationObserver* observer);
GenerationObserver* InstalledGenerationObserver();
