// Decodes per second on ft06, ft10, ft20 and a 50 x 50 instance: Corvane's
// decoder against the plain reading of the algorithm, in the same program.
// The chromosomes come from a pool too large for the branch predictor to
// learn: 4096 random valid orders, 512 on 50 x 50.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_problems.h"
#include "bench/random_pool.h"
#include "ga_loop/decode_schedule.h"
#include "support/plain_decode.h"

namespace {

using Decoder = std::int32_t (*)(const std::int32_t*);

// One decode, out of line: what an instruction count under callgrind counts.
[[gnu::noinline]] std::int32_t TimedDecode(Decoder decode, const std::int32_t* chromosome) {
  return decode(chromosome);
}

void Decodes(benchmark::State& state, const std::string& problem, Decoder decode) {
  RunObjects run(problem, "1", 0);
  const int count = PoolSize(problem.c_str());
  const std::vector<std::int32_t> pool = RandomPool(count);
  const int genes = run.ga->GeneLength;
  int next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TimedDecode(decode, pool.data() + std::size_t(next) * genes));
    next = next + 1 == count ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Decode(benchmark::State& state, const std::string& problem) {
  Decodes(state, problem, DecodeSchedule);
}
void BM_PlainDecode(benchmark::State& state, const std::string& problem) {
  Decodes(state, problem, plain::DecodeSchedule);
}

}  // namespace

// A fixed number of decodes, the pool 64 times over (4 times on 50 x 50), so
// that every decoder and every build decodes the same chromosomes.
constexpr int kFtDecodes = 4096 * 64, kLargeDecodes = 512 * 4;
BENCHMARK_CAPTURE(BM_Decode, ft06, "ft06")->Iterations(kFtDecodes);
BENCHMARK_CAPTURE(BM_Decode, ft10, "ft10")->Iterations(kFtDecodes);
BENCHMARK_CAPTURE(BM_Decode, ft20, "ft20")->Iterations(kFtDecodes);
BENCHMARK_CAPTURE(BM_Decode, 50x50, "50x50")->Iterations(kLargeDecodes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainDecode, ft06, "ft06")->Iterations(kFtDecodes);
BENCHMARK_CAPTURE(BM_PlainDecode, ft10, "ft10")->Iterations(kFtDecodes);
BENCHMARK_CAPTURE(BM_PlainDecode, ft20, "ft20")->Iterations(kFtDecodes);
BENCHMARK_CAPTURE(BM_PlainDecode, 50x50, "50x50")->Iterations(kLargeDecodes)->Unit(benchmark::kMicrosecond);
