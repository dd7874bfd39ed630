// The genetic algorithm of one run: its parameters as entered in the window,
// three fixed-capacity population areas, the current generation's fitness
// and ranking, and the statistics of the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "init/capacity.h"

// The selection methods, numbered as the items of the window's
// "Selection Method" group.
enum SelectionMethodIndex : std::int32_t {
  kRouletteSelection = 0,
  kTournamentSelection = 1,
  kRandomSelection = 2
};

// The parameters of a run as converted from the window's fields.
struct GaParameters {
  std::int32_t PopulationSize;
  std::int32_t GenerationSize;
  float CrossoverRate;
  float MutationRate;
  float EliteRate;
  std::int32_t SelectionMethod;  // a SelectionMethodIndex
  std::int32_t TournamentSize;
};

// The genes a row of genes takes in a population area: whole cache lines
// (16 genes), so that every row starts one.
constexpr int GeneRowRoom(int genes) { return (genes + 15) / 16 * 16; }

// A population area: rows of genes at a fixed distance from one another,
// row i's genes at area[i][0], area[i][1], ...; it does not own them.
class GeneRows {
 public:
  GeneRows() = default;
  GeneRows(std::int32_t* first, std::ptrdiff_t stride) : first_(first), stride_(stride) {}
  std::int32_t* operator[](std::ptrdiff_t i) const { return first_ + i * stride_; }
  // Whether the two are the same rows.
  bool operator==(const GeneRows&) const = default;

 private:
  std::int32_t* first_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};

// Run and ShowProgress show the run in the window and are defined with it
// (main_window/); every other operation belongs to the algorithm alone.
class TGaOperation {
 public:
  // Takes the parameters and the problem's size from JspProblem. Raises
  // Exception for a population or problem the areas cannot hold.
  explicit TGaOperation(const GaParameters& parameters);
  ~TGaOperation();
  TGaOperation(const TGaOperation&) = delete;
  TGaOperation& operator=(const TGaOperation&) = delete;

  void InitPopulation();
  void Run();
  void Evaluate();
  void Statistics(std::int32_t generation);
  void ShowProgress(std::int32_t generation);
  void Reproduce();
  void CopyElite();
  std::int32_t Select();
  void CopyPair(std::int32_t a, std::int32_t b, std::int32_t slot);
  void Crossover(std::int32_t a, std::int32_t b, std::int32_t slot);
  void Mutate();

  std::int32_t PopulationSize;   // individuals per generation, 1 ... 4000
  std::int32_t GenerationSize;   // generations bred after generation 0
  float CrossoverRate;           // chance that a selected pair is crossed
  float MutationRate;            // chance per gene of a swap
  float EliteRate;               // share of the population carried over
  std::int32_t EliteNum;         // elites: PopulationSize x EliteRate, truncated
  std::int32_t GeneLength;       // JobNum x MachineNum, 1 ... 2500
  std::int32_t SelectionMethod;  // a SelectionMethodIndex
  std::int32_t TournamentSize;   // entrants per tournament
  // The rows of the population areas (areas_), PopulationSize of GeneLength
  // genes each in use. Evaluate makes the bred generation the current one by making Parents
  // the rows of Children, without a copy: until the next breeding the two
  // are the same rows, and breeding first gives Children the other rows.
  GeneRows Parents;              // the generation last evaluated
  GeneRows Children;             // the generation being bred
  GeneRows Work;                 // crossover parents' scratch copies
  std::int32_t* Fitness;         // makespan of individual i of Parents
  std::int32_t* Rank;            // individuals by ascending makespan, best first
  std::int32_t* BestIndividual;  // the best chromosome of the run so far
  float AverageTime;             // mean makespan of the generation
  std::int32_t GenerationBest;   // best makespan of the generation
  std::int32_t BestTime;         // best makespan of the run so far
  std::int32_t RunningBest;      // smallest makespan met so far in one Evaluate
  std::int32_t BestGeneration;   // generation in which BestTime was first reached

 private:
  // Where a pair of offspring goes: two rows, or one when the population has
  // a single non-elite row (second is then -1).
  void PairRows(std::int32_t slot, std::int32_t& first, std::int32_t& second) const;
  std::int32_t SelectByRoulette();
  std::int32_t SelectByTournament();
  // When Children are the rows of Parents, as Evaluate leaves them, gives
  // Children the other rows: holding a copy of Parents' (copy), as the
  // operations called one by one expect, or as they are, for a caller that
  // fills every row.
  void SeparateChildren(bool copy);

  // The three population areas, each room for 4000 rows of 2500 genes.
  alignas(64) std::int32_t areas_[3][std::size_t(kMaxPopulation) * GeneRowRoom(kMaxGenes)];
  GeneRows generation_rows_[2];  // the rows that Parents and Children take turns at

  // Selection scratch, made once per run instead of once per call.
  float* roulette_sums_;             // running weight sums by rank, valid while roulette_ready_
  float roulette_total_ = 0;         // the sum of all weights
  bool roulette_ready_ = false;      // cleared by Evaluate
  std::uint32_t* tournament_marks_;  // entrant marks: marked when equal to tournament_round_
  std::uint32_t tournament_round_ = 0;
  // Crossover scratch: each job's occurrences in parent b's middle segment.
  std::int32_t first_in_b_[kMaxJobs];
  std::int32_t next_in_b_[kMaxGenes];
  std::int32_t spare_row_[kMaxGenes];  // the offspring that has no row left
  // Makespans carried over: the breeding operations note, per row of
  // Children, the row of Parents it was filled with unchanged (row + 1, 0 for
  // none), and Evaluate keeps the makespan of a row that still equals it.
  std::int32_t copy_of_[kMaxPopulation] = {};
  std::int32_t parent_makespan_[kMaxPopulation];  // per row of Parents: its makespan
  std::uint64_t parent_makespans_decoder_ = 0;    // the Serial of the decoder that found them; 0 before
  std::uint64_t* rank_keys_;                      // Evaluate's scratch for the ranking
};

extern TGaOperation* GaOperation;  // the GA of the current run; null between runs
