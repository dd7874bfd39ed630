// A run at the defaults on ft10 through corvane-batch's own path (START in
// the window that is never shown), to set against BM_AlgorithmAlone.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <iostream>

#include "batch/batch_run.h"
#include "main_window/form1.h"

namespace {

void BM_BatchRun(benchmark::State& state) {
  Form1->Widget()->hide();
  BatchOptions options;
  options.source = ProblemSource::Benchmark;
  options.benchmark = 1;
  options.parameters.Generations = std::to_string(state.range(0));
  Form1->RadioGroup1->SetItemIndex(-1);
  PrepareWindow(options);
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(options, 0, 12345, false, std::cerr).best);
  state.counters["per_generation_us"] =
      benchmark::Counter(double(state.range(0) + 1) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BatchRun)->Arg(200)->ArgName("generations")->Unit(benchmark::kMillisecond);
