// What the benchmark library adds around a run: looking an instance up and
// reading it, exporting the best schedule as CSV and JSON, and checking it;
// to set against BM_BatchRun, the run itself.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "library/schedule_check.h"
#include "library/schedule_export.h"
#include "main_window/benchmark_select.h"
#include "main_window/form1.h"

namespace {

// ft10 after a run at the defaults, so that BestJobSchedule holds its best.
const LoadedProblem& Ft10AfterARun() {
  static const LoadedProblem problem = [] {
    LoadedProblem ft10 = ReadBundledInstance(*FindBundledInstance("ft10"));
    Form1->Widget()->hide();
    Form1->RadioGroup1->SetItemIndex(-1);
    ShowProblemInGrid(ft10.Instance());
    SetFixedSeed(12345);
    Form1->Button1->Click();
    SetFixedSeed(std::nullopt);
    return ft10;
  }();
  return problem;
}

void BM_InstanceLookup(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadBundledInstance(*FindBundledInstance("yn4")).pairs.data());
}

// Finding an instance by name, as --instance does before it reads it: 0 the
// last of the compiled table, 1 one of the large set (its bounds.tsv read
// from the data folder beside the program), 2 a name that is neither.
void BM_InstanceByName(benchmark::State& state) {
  const std::string names[] = {BundledInstances().back().name, "tai_100_1000_10", "no-such-instance"};
  const std::string& name = names[state.range(0)];
  for (auto _ : state) {
    bool found = FindBundledInstance(name) != nullptr;
    if (!found) {
      const std::optional<LargeInstanceSet> large = ReadLargeInstanceSet();
      found = large && large->Find(name);
    }
    benchmark::DoNotOptimize(found);
  }
}

// yn4 (20 x 20) read from memory: 0 by the standard-form reader alone, then
// by the reader of every form as the standard form, the Taillard form and
// the one instance of a collection; what recognising the form costs.
void BM_InstanceForms(benchmark::State& state) {
  const BundledInstance& yn4 = *FindBundledInstance("yn4");
  const LoadedProblem problem = ReadBundledInstance(yn4);
  const std::string texts[] = {std::string(yn4.text), std::string(yn4.text),
                               TaillardFormText(problem.Instance()),
                               "instance yn4\nyn4\n+++\n" + StandardFormText(problem.Instance()) + "+++\n"};
  const std::string& text = texts[state.range(0)];
  for (auto _ : state) {
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(ReadStandardText(text, "yn4").pairs.data());
    else
      benchmark::DoNotOptimize(ReadInstanceText(text, "yn4").instances.data());
  }
}

void BM_ScheduleExport(benchmark::State& state) {
  const LoadedProblem& ft10 = Ft10AfterARun();
  for (auto _ : state) {
    const std::vector<SeedSchedule> schedules = {{12345, BestSchedule(ft10.jobs, ft10.machines)}};
    std::ostringstream csv;
    WriteScheduleCsv(csv, schedules);
    benchmark::DoNotOptimize(csv.str().size() + ScheduleJsonText(schedules[0].operations).size());
  }
}

void BM_ScheduleCheck(benchmark::State& state) {
  const LoadedProblem& ft10 = Ft10AfterARun();
  std::ostringstream csv;
  const std::vector<SeedSchedule> schedules = {{12345, BestSchedule(ft10.jobs, ft10.machines)}};
  WriteScheduleCsv(csv, schedules);
  for (auto _ : state)
    benchmark::DoNotOptimize(VerifyScheduleText(csv.str(), "bench", ft10.Instance()).all_valid);
}

}  // namespace

BENCHMARK(BM_InstanceLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstanceByName)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstanceForms)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScheduleExport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScheduleCheck)->Unit(benchmark::kMicrosecond);
