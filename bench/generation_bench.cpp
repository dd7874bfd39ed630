// One generation of a run (breed, evaluate, statistics) against the decoding
// it must do, split into its parts, and against a plain reading of the
// algorithm. Arguments: the problem (ft10 at the default population of 50,
// or 50x50 at 4000) and the selection method (0 roulette, 1 tournament,
// 2 random).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_problems.h"
#include "ga_loop/decode_schedule.h"
#include "support/plain_ga.h"

namespace {

RunObjects Objects(const benchmark::State& state) {
  const bool large = state.range(0) == 1;
  return RunObjects(large ? "50x50" : "ft10", large ? "4000" : "50", int(state.range(1)));
}

void Label(benchmark::State& state) {
  static const char* const kMethods[] = {"roulette", "tournament", "random"};
  state.SetLabel(std::string(state.range(0) == 1 ? "50x50/4000 " : "ft10/50 ") + kMethods[state.range(1)]);
}

// A whole generation. Counters: breed_us (Reproduce) and evaluate_us
// (copying, decoding and ranking) per generation, measured inside the same
// generations; the decoding is evaluate_us less the ranking, which
// EvaluateOnly less DecodeOnly shows.
void BM_Generation(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  RunObjects run = Objects(state);
  TGaOperation& ga = *run.ga;
  std::int32_t generation = 1;
  const long long allocations = HeapAllocations();
  Clock::duration breeding{}, evaluating{};
  for (auto _ : state) {
    const auto start = Clock::now();
    ga.Reproduce();
    const auto bred = Clock::now();
    ga.Evaluate();
    const auto evaluated = Clock::now();
    ga.Statistics(generation++);
    breeding += bred - start;
    evaluating += evaluated - bred;
  }
  const auto per_generation = [&](Clock::duration d) {
    return benchmark::Counter(std::chrono::duration<double, std::micro>(d).count() /
                              double(state.iterations()));
  };
  state.counters["allocs_per_generation"] =
      benchmark::Counter(double(HeapAllocations() - allocations) / double(state.iterations()));
  state.counters["breed_us"] = per_generation(breeding);
  state.counters["evaluate_us"] = per_generation(evaluating);
  Label(state);
}

// Only the decoding a generation does: every individual once.
void BM_DecodeOnly(benchmark::State& state) {
  RunObjects run = Objects(state);
  TGaOperation& ga = *run.ga;
  for (auto _ : state)
    for (int i = 0; i < ga.PopulationSize; ++i) benchmark::DoNotOptimize(DecodeSchedule(ga.Parents[i]));
  Label(state);
}

// Evaluate: copying, decoding and ranking; less DecodeOnly, the ranking.
void BM_EvaluateOnly(benchmark::State& state) {
  RunObjects run = Objects(state);
  for (auto _ : state) run.ga->Evaluate();
  Label(state);
}

// The selections of one generation.
void BM_SelectOnly(benchmark::State& state) {
  RunObjects run = Objects(state);
  TGaOperation& ga = *run.ga;
  for (auto _ : state)
    for (int i = 0; i < ga.PopulationSize; ++i) benchmark::DoNotOptimize(ga.Select());
  Label(state);
}

// Breeding: selection, crossover, copying and mutation.
void BM_ReproduceOnly(benchmark::State& state) {
  RunObjects run = Objects(state);
  for (auto _ : state) run.ga->Reproduce();
  Label(state);
}

// The same generation read plainly: selection arrays made on every call,
// weights recomputed on every call, quadratic matching, a Random01 per gene.
void BM_PlainGeneration(benchmark::State& state) {
  RunObjects run = Objects(state);
  TGaOperation& ga = *run.ga;
  std::int32_t generation = 1;
  for (auto _ : state) {
    plain::Reproduce(ga);
    plain::Evaluate(ga);
    ga.Statistics(generation++);
  }
  Label(state);
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (int problem : {0, 1})
    for (int method : {0, 1, 2}) b->Args({problem, method});
  b->ArgNames({"large", "method"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Generation)->Apply(Arguments);
BENCHMARK(BM_DecodeOnly)->Apply(Arguments);
BENCHMARK(BM_EvaluateOnly)->Apply(Arguments);
BENCHMARK(BM_SelectOnly)->Apply(Arguments);
BENCHMARK(BM_ReproduceOnly)->Apply(Arguments);
BENCHMARK(BM_PlainGeneration)->Apply(Arguments);
