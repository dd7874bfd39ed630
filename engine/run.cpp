/*
 * Runs the genetic algorithm once on objects local to the call, and decodes single chromosomes
 * into schedules. Both functions build a problem of the given size, fill its tables and only then
 * make the decoder on it. RunOnEngine then seeds, runs and copies the results into the outcome,
 * because the engine's objects end with the call.
 */
#include "engine/run.h"

#include "engine/run_log.h"
#include "ga_loop/decode_schedule.h"
#include "ga_loop/random_source.h"
#include "init/jsp_problem.h"
#include "init/texts.h"
#include "platform/exceptions.h"

namespace {

// The problem's tables as the engine's objects hold them.
void FillTables(const RunProblem& problem, TJspProblem& jsp) {
  for (int j = 0; j < problem.jobs; ++j) {
    for (int k = 0; k < problem.machines; ++k) {
      const BenchmarkPair& pair = problem.Pair(j, k);
      jsp.MachineNo[j][k] = pair.Machine;
      jsp.ProcTime[j][k] = pair.Time;
    }
  }
}

}  // namespace

std::vector<ScheduleEntry> ScheduleOfChromosome(const RunProblem& problem,
                                                const std::vector<std::int32_t>& chromosome) {
  TJspProblem jsp(problem.jobs, problem.machines, problem.benchmark, ProblemRoom::kSized);
  FillTables(problem, jsp);
  ScheduleDecoder decoder(jsp, ScheduleTables::kOwn);
  // The length is tested first because Holds receives only a pointer and no count. A problem of 2
  // jobs and 3 machines needs exactly 6 genes.
  if (chromosome.size() != std::size_t(problem.jobs) * std::size_t(problem.machines) ||
      !decoder.Holds(chromosome.data()))
    throw Exception(kProblemMalformedMessage);
  decoder.Decode(chromosome.data());
  return decoder.JobEntries();
}

RunOutcome RunOnEngine(const RunProblem& problem, const GaParameters& parameters, std::int32_t seed,
                       GenerationObserver* observer, bool keep_schedule) {
  // The seed first, then the problem and the GA, as START makes them.
  RandomSource random;
  random.Seed(std::uint32_t(seed));
  TJspProblem jsp(problem.jobs, problem.machines, problem.benchmark, ProblemRoom::kSized);
  FillTables(problem, jsp);
  ScheduleDecoder decoder(jsp, ScheduleTables::kOwn);
  // Declared last, so it is destroyed before the problem, random source and decoder it was given.
  const std::unique_ptr<TGaOperation> ga = TGaOperation::Sized(parameters, jsp, random, decoder);
  ga->InitPopulation();
  const std::int32_t generations = ga->RunGenerations(observer, nullptr);

  RunOutcome outcome;
  outcome.seed = seed;
  outcome.best = ga->BestTime;
  outcome.best_generation = ga->BestGeneration;
  outcome.generations = generations;
  outcome.optimum_found = jsp.OptimumFound != 0;
  outcome.best_individual.assign(ga->BestIndividual, ga->BestIndividual + ga->GeneLength);
  // Generations are numbered from 0, so after 200 of them the last one is number 199.
  outcome.log = EndMessageLines(outcome.optimum_found, generations - 1);
  for (std::string& line : ResultReportLines(seed, problem.jobs, problem.machines, *ga))
    outcome.log.push_back(std::move(line));
  if (keep_schedule) {
    // The best chromosome is decoded again so that JobEntries gives its schedule and not that of
    // another chromosome decoded during the run.
    decoder.Decode(ga->BestIndividual);
    outcome.schedule = decoder.JobEntries();
  }
  return outcome;
}
