// One run of the genetic algorithm without the window: the window's START
// from the initial population to the report, on a problem of any size, with
// state of its own (problem, random source, decoder, population), so that
// runs in threads of one process give the results each gives alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_problem.h"
#include "ga_loop/ga_operation.h"
#include "init/schedule_tables.h"

class GenerationObserver;

struct RunOutcome {
  std::int32_t seed = 0;
  std::int32_t best = 0;             // the run's best makespan (BestTime)
  std::int32_t best_generation = 0;  // the first generation that reached it
  std::int32_t generations = 0;      // generations made, 0 included
  bool optimum_found = false;        // it reached its benchmark's optimum
  std::vector<std::int32_t> best_individual;
  std::vector<std::string> log;  // the end message and the report, as the window's log holds them
  // The schedule of the best chromosome of the run, whose makespan is best:
  // entry j x machines + k is operation k of job j, Other its machine. (The
  // window's Gantt charts show the best of the last generation, which is the
  // same one unless there are no elites.) Empty unless asked for.
  std::vector<ScheduleEntry> schedule;
};

// The schedule of a chromosome of the problem, as RunOutcome's schedule
// holds one. Raises Exception for a chromosome that is not one of the
// problem's.
std::vector<ScheduleEntry> ScheduleOfChromosome(const RunProblem& problem,
                                                const std::vector<std::int32_t>& chromosome);

// Runs the problem with the parameters (as GaParametersOf converts them)
// from the seed (0 ... 59999), its generations told to the observer (when
// given), which may end the run. Raises Exception for a population outside
// 1 ... 4000 and std::bad_alloc when memory runs out.
RunOutcome RunOnEngine(const RunProblem& problem, const GaParameters& parameters, std::int32_t seed,
                       GenerationObserver* observer, bool keep_schedule);
