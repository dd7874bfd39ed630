// A schedule drawn as gantt and the report draw it, by machine and by job,
// with its critical path: 50 jobs x 15 machines (ta51's size) and 100 x 20.
// The palette is made once a process and kept (about 15 ms for 50 colours
// and 30 ms for 100 when it was measured), which the first drawing pays.
#include <benchmark/benchmark.h>

#include "analysis/schedule_chart.h"

namespace {

void BM_DrawSchedule(benchmark::State& state) {
  const int jobs = int(state.range(0)), machines = int(state.range(1));
  ScheduleChart chart;
  chart.title = "a schedule of " + std::to_string(jobs) + " jobs";
  chart.rows = ScheduleRows::Both;
  chart.critical_path = true;
  // Operation k of job j on machine (j + k) mod machines, one after another.
  for (int j = 0; j < jobs; ++j)
    for (int k = 0; k < machines; ++k)
      chart.operations.push_back(
          {j, k, (j + k) % machines, std::int64_t(j * machines + k), std::int64_t(j * machines + k + 1)});
  for (auto _ : state) benchmark::DoNotOptimize(DrawSchedule(chart));
}
BENCHMARK(BM_DrawSchedule)->Args({50, 15})->Args({100, 20})->Unit(benchmark::kMillisecond);

}  // namespace
