// The genetic algorithm of one run: its parameters as entered in the window,
// three fixed-capacity population areas, the current generation's fitness
// and ranking, and the statistics of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "init/capacity.h"
#include "init/owned_array.h"
#include "init/table_rows.h"

class GenerationObserver;
class ScheduleDecoder;
class TJspProblem;
struct RandomSource;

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
using GeneRows = TableRows;

// The room of a GA object's three population areas: rows of genes each.
struct GaRoom {
  std::int32_t rows;   // individuals
  std::int32_t genes;  // genes of a row
  // The window's: 4000 individuals of 2500 genes (50 x 50).
  static constexpr GaRoom Window() { return {kMaxPopulation, kMaxGenes}; }
  // Bytes of the three areas.
  std::int64_t AreaBytes() const;
};

// Run and ShowProgress show the run in the window and are defined with it
// (main_window/); every other operation belongs to the algorithm alone.
//
// The three population areas are part of the object: it is made on the
// heap, one block with the room of its areas. The window's object (new
// TGaOperation) has room for 4000 individuals of 2500 genes and works on
// JspProblem, the process's random source and the window's schedule tables.
// One made by Sized has room for its own population and problem, of any
// size, and a problem, random source and decoder of its own, so that such
// runs may go on side by side in threads.
class TGaOperation {
 public:
  // The window's: takes the parameters and the problem's size from
  // JspProblem. Raises Exception for a population or problem the areas
  // cannot hold. Without memory for an owned array, ends the program as the
  // window does.
  explicit TGaOperation(const GaParameters& parameters);
  // A GA with room for its own population and problem. Raises Exception for
  // a population outside 1 ... 4000, std::bad_alloc without memory.
  static std::unique_ptr<TGaOperation> Sized(const GaParameters& parameters, TJspProblem& problem,
                                             RandomSource& random, ScheduleDecoder& decoder);
  ~TGaOperation();
  TGaOperation(const TGaOperation&) = delete;
  TGaOperation& operator=(const TGaOperation&) = delete;
  // The window's room after the object, for new TGaOperation.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, GaRoom room);
  static void operator delete(void* object);
  static void operator delete(void* object, GaRoom room);

  void InitPopulation();
  void Run();
  // The generation loop of a run: generation 0, then generations bred and
  // evaluated up to GenerationSize, until the benchmark's optimum is reached
  // or the observer (when given) ends the run. show, when given, is called
  // with each generation as it is made (the window's ShowProgress). Returns
  // the number of generations made.
  std::int32_t RunGenerations(GenerationObserver* observer, void (TGaOperation::*show)(std::int32_t));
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
  std::int32_t GeneLength;       // JobNum x MachineNum, 1 ... 2500 in the window's room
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

  // The problem of the run.
  TJspProblem& Problem() const { return problem_; }

 private:
  TGaOperation(const GaParameters& parameters, TJspProblem& problem, RandomSource& random,
               ScheduleDecoder* decoder, GaRoom room);
  // The decoder of the run: its own, or the window's of JspProblem.
  ScheduleDecoder& Decoder() const;
  // The owned arrays, sized to the population and the problem.
  void MakeArrays(NoMemoryEnd end);
  void ReleaseArrays();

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

  TJspProblem& problem_;
  RandomSource& random_;
  ScheduleDecoder* own_decoder_;  // null: the window's (CurrentDecoder), whose tables Evaluate keeps
  GeneRows generation_rows_[2];   // the rows that Parents and Children take turns at

  // Selection scratch, made once per run instead of once per call.
  float* roulette_sums_ = nullptr;             // running weight sums by rank, valid while roulette_ready_
  float roulette_total_ = 0;                   // the sum of all weights
  bool roulette_ready_ = false;                // cleared by Evaluate
  std::uint32_t* tournament_marks_ = nullptr;  // entrant marks: marked when equal to tournament_round_
  std::uint32_t tournament_round_ = 0;
  // Crossover scratch: each job's occurrences in parent b's middle segment.
  std::int32_t* first_in_b_ = nullptr;  // per job
  std::int32_t* next_in_b_ = nullptr;   // per gene
  std::int32_t* spare_row_ = nullptr;   // the offspring that has no row left
  // Makespans carried over: the breeding operations note, per row of
  // Children, the row of Parents it was filled with unchanged (row + 1, 0 for
  // none), and Evaluate keeps the makespan of a row that still equals it.
  std::int32_t* copy_of_ = nullptr;
  std::int32_t* parent_makespan_ = nullptr;     // per row of Parents: its makespan
  std::uint64_t parent_makespans_decoder_ = 0;  // the Serial of the decoder that found them; 0 before
  std::uint64_t* rank_keys_ = nullptr;          // Evaluate's scratch for the ranking

  // The three population areas, one after another, with the room the object
  // was made with (GaRoom): rows of GeneRowRoom(room.genes) genes.
  alignas(64) std::int32_t areas_[];
};

extern TGaOperation* GaOperation;  // the GA of the current run; null between runs
