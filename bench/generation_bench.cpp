// Whole generations (breed, evaluate, statistics) of Corvane's GA against
// the plain reading of the algorithm (tests/support/plain_ga.cpp over the
// plain decoder), in the same program: ft10 at populations 50 and 500 and a
// 50 x 50 instance at 4000, each selection method, default rates.
//
// Every benchmark runs a fixed number of generations from the same start
// (seed 12345), so the real and the plain reading, and any two builds, time
// exactly the same generations: the results are the same draw for draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_problems.h"
#include "support/plain_ga.h"

namespace {

struct Case {
  const char* problem;
  const char* population;
  int generations;  // timed per repetition: generations 1 ... this
};
constexpr Case kCases[] = {{"ft10", "50", 200}, {"ft10", "500", 40}, {"50x50", "4000", 3}};
constexpr const char* kMethods[] = {"roulette", "tournament", "random"};

using Clock = std::chrono::steady_clock;

// One generation, out of line: what an instruction count under callgrind
// counts. Adds the times of breeding and of evaluating.
template <class Breed, class Evaluate>
[[gnu::noinline]] void TimedGeneration(TGaOperation& ga, std::int32_t generation, Breed breed,
                                       Evaluate evaluate, Clock::duration& breeding,
                                       Clock::duration& evaluating) {
  const auto start = Clock::now();
  breed(ga);
  const auto bred = Clock::now();
  evaluate(ga);
  const auto evaluated = Clock::now();
  ga.Statistics(generation);
  breeding += bred - start;
  evaluating += evaluated - bred;
}

// Runs the state's generations, each one breed, evaluate and statistics.
// Counters: breed_us and evaluate_us per generation, measured inside the
// same generations; allocs_per_generation, the heap allocations made.
template <class Breed, class Evaluate>
void Generations(benchmark::State& state, const Case& c, int method, Breed breed, Evaluate evaluate) {
  RunObjects run(c.problem, c.population, method);
  TGaOperation& ga = *run.ga;
  std::int32_t generation = 1;
  const long long allocations = HeapAllocations();
  Clock::duration breeding{}, evaluating{};
  for (auto _ : state) TimedGeneration(ga, generation++, breed, evaluate, breeding, evaluating);
  const auto per_generation = [&](Clock::duration d) {
    return benchmark::Counter(std::chrono::duration<double, std::micro>(d).count() /
                              double(state.iterations()));
  };
  state.counters["allocs_per_generation"] =
      benchmark::Counter(double(HeapAllocations() - allocations) / double(state.iterations()));
  state.counters["breed_us"] = per_generation(breeding);
  state.counters["evaluate_us"] = per_generation(evaluating);
}

void BM_Generation(benchmark::State& state, Case c, int method) {
  Generations(
      state, c, method, [](TGaOperation& ga) { ga.Reproduce(); }, [](TGaOperation& ga) { ga.Evaluate(); });
}

// The same generations read plainly: selection arrays made on every call,
// weights recomputed on every call, quadratic matching, a Random01 per gene,
// every individual decoded with its tables by the plain decoder.
void BM_PlainGeneration(benchmark::State& state, Case c, int method) {
  Generations(state, c, method, plain::Reproduce, plain::Evaluate);
}

const bool kRegistered = [] {
  for (const Case& c : kCases)
    for (int method = 0; method < 3; ++method) {
      const std::string name = std::string("/") + c.problem + "/" + c.population + "/" + kMethods[method];
      for (auto* b :
           {benchmark::RegisterBenchmark(("BM_Generation" + name).c_str(), BM_Generation, c, method),
            benchmark::RegisterBenchmark(("BM_PlainGeneration" + name).c_str(), BM_PlainGeneration, c,
                                         method)})
        b->Iterations(c.generations)->Unit(benchmark::kMicrosecond);
    }
  return true;
}();

}  // namespace
