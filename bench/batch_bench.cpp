// A run at the defaults on ft10 through corvane-batch's own path (the
// engine, with the window's checks), to set against BM_AlgorithmAlone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "batch/runs/batch_run.h"
#include "batch/runs/worker_messages.h"

namespace {

void BM_BatchRun(benchmark::State& state) {
  RunRequest options;
  options.source = ProblemSource::Benchmark;
  options.benchmark = 1;
  options.parameters.Generations = std::to_string(state.range(0));
  const RunProblem problem = CheckBeforeRuns(options, PrepareRun(options));
  for (auto _ : state)
    benchmark::DoNotOptimize(RunOnce(options, problem, options.budgets, 0, 12345, false, false).best);
  state.counters["per_generation_us"] =
      benchmark::Counter(double(state.range(0) + 1) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A worker's record of a run of N generations read as it arrives through a
// pipe, in pieces of 64 KiB: the time per_generation hardly grows with N.
void BM_ReadRecord(benchmark::State& state) {
  RunResult run;
  run.log = {"指定世代を終了しました", "", "乱数シード=1"};
  for (int g = 0; g < state.range(0); ++g) run.trace.push_back({1000 + g % 7, 1234.5677490234375f});
  std::ostringstream out;
  WriteWorkerMessage(out, run);
  const std::string record = out.str();
  for (auto _ : state) {
    WorkerMessageReader reader;
    std::vector<RunResult> done;
    for (std::size_t at = 0; at < record.size(); at += 65536)
      reader.Take(record.data() + at, std::min<std::size_t>(65536, record.size() - at), done);
    benchmark::DoNotOptimize(done.front().trace.size());
  }
  state.counters["per_generation"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BatchRun)->Arg(200)->ArgName("generations")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecord)->Arg(100000)->Arg(2000000)->ArgName("generations")->Unit(benchmark::kMillisecond);
