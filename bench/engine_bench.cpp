// The engine at sizes beyond the window: makespans and whole generations on
// random proper instances of 50 x 50, 100 x 20, 100 x 100, 1000 x 10,
// 1000 x 100 and 100 x 1000 (jobs x machines; Taillard's way: each job a
// random order of the machines, times 1 ... 99). Per decode and per
// operation, so that the growth with each machine's operations shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "engine/parameters.h"
#include "engine/run.h"
#include "ga_loop/decode_schedule.h"
#include "ga_loop/random_source.h"
#include "init/jsp_problem.h"

namespace {

RunProblem RandomProblem(int jobs, int machines) {
  RunProblem problem{jobs, machines, {}, -1};
  std::mt19937 random(std::uint32_t(jobs * 7919 + machines));
  std::vector<std::int32_t> order(static_cast<std::size_t>(machines));
  for (int j = 0; j < jobs; ++j) {
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (int k = 0; k < machines; ++k)
      problem.pairs.push_back({order[std::size_t(k)], 1 + std::int32_t(random() % 99)});
  }
  return problem;
}

// The engine's own problem object and decoder of a problem.
struct EngineObjects {
  explicit EngineObjects(const RunProblem& run_problem)
      : problem(run_problem.jobs, run_problem.machines, -1, ProblemRoom::kSized) {
    for (int j = 0; j < run_problem.jobs; ++j)
      for (int k = 0; k < run_problem.machines; ++k) {
        problem.MachineNo[j][k] = run_problem.Pair(j, k).Machine;
        problem.ProcTime[j][k] = run_problem.Pair(j, k).Time;
      }
    decoder = std::make_unique<ScheduleDecoder>(problem, ScheduleTables::kOwn);
  }
  TJspProblem problem;
  std::unique_ptr<ScheduleDecoder> decoder;
};

void BM_EngineMakespan(benchmark::State& state) {
  const int jobs = int(state.range(0)), machines = int(state.range(1));
  EngineObjects objects(RandomProblem(jobs, machines));
  // 16 random orders of the block pattern, taken in turn.
  std::vector<std::int32_t> genes;
  for (int j = 0; j < jobs; ++j) genes.insert(genes.end(), std::size_t(machines), j);
  std::mt19937 random(20270103);
  std::vector<std::vector<std::int32_t>> pool(16);
  for (auto& chromosome : pool) {
    std::shuffle(genes.begin(), genes.end(), random);
    chromosome = genes;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(objects.decoder->Makespan(pool[next].data()));
    next = (next + 1) % pool.size();
  }
  const double operations = double(jobs) * machines;
  state.counters["us_per_decode"] = benchmark::Counter(
      double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_operation"] =
      benchmark::Counter(double(state.iterations()) * operations * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One generation (breeding, then evaluation) at population 100, the default rates.
void BM_EngineGeneration(benchmark::State& state) {
  const int jobs = int(state.range(0)), machines = int(state.range(1));
  EngineObjects objects(RandomProblem(jobs, machines));
  ParameterTexts texts;
  texts.Population = "100";
  RandomSource random;
  random.Seed(12345);
  const std::unique_ptr<TGaOperation> ga =
      TGaOperation::Sized(GaParametersOf(texts, '.'), objects.problem, random, *objects.decoder);
  ga->InitPopulation();
  ga->Evaluate();
  for (auto _ : state) {
    ga->Reproduce();
    ga->Evaluate();
  }
  const double operations = double(jobs) * machines * 100;
  state.counters["ns_per_operation"] =
      benchmark::Counter(double(state.iterations()) * operations * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const auto& [jobs, machines] :
       {std::pair{50, 50}, {100, 20}, {100, 100}, {1000, 10}, {1000, 100}, {100, 1000}})
    b->Args({jobs, machines});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_EngineMakespan)->Apply(Sizes);
BENCHMARK(BM_EngineGeneration)->Apply(Sizes)->Iterations(3);
