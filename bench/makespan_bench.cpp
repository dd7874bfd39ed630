// Makespans per second on the decode benchmarks' chromosomes: the decoding
// Evaluate does for fitness, without tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_problems.h"
#include "bench/random_pool.h"
#include "ga_loop/decode_schedule.h"

namespace {

void BM_Makespan(benchmark::State& state, const std::string& problem) {
  // Built before the pool, because RandomPool reads the job and machine counts through JspProblem.
  RunObjects run(problem, "1", 0);
  const int count = PoolSize(problem.c_str());
  const std::vector<std::int32_t> pool = RandomPool(count);
  const int genes = run.ga->GeneLength;
  ScheduleDecoder& decoder = CurrentDecoder();
  int next = 0;
  for (auto _ : state) {
    // The chromosomes lie end to end: on ft10, with 10 x 10 = 100 genes each, number 3 starts at
    // gene 300.
    benchmark::DoNotOptimize(decoder.Makespan(pool.data() + std::size_t(next) * genes));
    next = next + 1 == count ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The 262144 decodes go through the 4096 chromosomes exactly 64 times, so each one weighs the same
// in the result.
BENCHMARK_CAPTURE(BM_Makespan, ft06, "ft06")->Iterations(4096 * 64);
BENCHMARK_CAPTURE(BM_Makespan, ft10, "ft10")->Iterations(4096 * 64);
BENCHMARK_CAPTURE(BM_Makespan, ft20, "ft20")->Iterations(4096 * 64);
BENCHMARK_CAPTURE(BM_Makespan, 50x50, "50x50")->Iterations(512 * 4)->Unit(benchmark::kMicrosecond);
