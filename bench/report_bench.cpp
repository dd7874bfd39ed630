// The report of a large experiment: 10 instances x 8 setups x 125 seeds,
// 10 000 runs of 200 generations, each recorded with its trace and a
// schedule of 100 operations, read from a folder of records (and, without
// traces, from a folder of records and from their merged CSV) and written as
// the whole report; and the same runs exported in IOHprofiler's format.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <utility>

#include "analysis/experiment_analysis.h"
#include "analysis/iohprofiler_export.h"
#include "analysis/record_loader.h"
#include "analysis/report.h"
#include "support/run_records.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInstances = 10, kSetups = 8, kSeeds = 125, kGenerations = 200;

std::vector<TestRun> LargeExperiment() {
  std::mt19937 random(7);
  std::vector<TestRun> runs;
  for (int i = 0; i < kInstances; ++i) {
    const int bound = 900 + 37 * i;
    for (int s = 0; s < kSetups; ++s) {
      for (int seed = 0; seed < kSeeds; ++seed) {
        TestRun run;
        run.instance = "inst" + std::to_string(i);
        run.lower_bound = run.upper_bound = bound;
        run.setup = "setup" + std::to_string(s);
        run.population = std::to_string(50 * (1 + s % 4));
        run.selection = s < 4 ? "roulette" : "tournament";
        run.seed = seed;
        // The best falls from 30 % above the bound towards a final gap of
        // up to 2 to 9 %, faster for the first setups; the generation's best
        // wobbles above the best so far.
        const double final_gap = std::uniform_real_distribution<double>(0, 0.02 + 0.01 * s)(random);
        int best = int(bound * 1.3);
        for (int g = 0; g < kGenerations; ++g) {
          const double target = bound * (1 + final_gap + (0.3 - final_gap) * std::exp(-g / (15.0 + 4 * s)));
          best = std::min(best, int(target));
          run.trace.push_back(best + int(random() % 5));
        }
        run.best = *std::min_element(run.trace.begin(), run.trace.end());
        run.generation = int(std::find(run.trace.begin(), run.trace.end(), run.best) - run.trace.begin());
        run.stop_reason = run.best == bound ? "optimum" : "generations";
        runs.push_back(run);
      }
    }
  }
  return runs;
}

// The records, written once into a folder kept for every benchmark here.
const fs::path& RecordsFolder() {
  // Never destroyed: the removal registered with atexit while it is made
  // would run after its destructor, and so remove nothing.
  static const fs::path& folder = *new fs::path([] {
    fs::path path = fs::temp_directory_path() / ("corvane-report-bench-" + std::to_string(getpid()));
    const std::vector<TestRun> runs = LargeExperiment();
    nlohmann::json schedule = nlohmann::json::array();
    for (int job = 0; job < 10; ++job)
      for (int operation = 0; operation < 10; ++operation)
        schedule.push_back({{"job", job},
                            {"operation", operation},
                            {"machine", operation},
                            {"start", 100 * job},
                            {"end", 100 * job + 50}});
    for (std::size_t i = 0; i < runs.size(); ++i) {
      // With the trace, and without it ("plain"): the report of the plain
      // folder is the report of the merged CSV, figure for figure.
      TestRun plain = runs[i];
      plain.generations_run = int(plain.trace.size());
      plain.trace.clear();
      for (const auto& [kind, run] :
           {std::pair("records", &runs[i]), std::pair("plain", &std::as_const(plain))}) {
        const fs::path dir = path / kind / run->instance / run->setup;
        fs::create_directories(dir);
        nlohmann::json record = RecordOf(*run, int(i));
        record["schedule"] = schedule;
        WriteTextFile((dir / ("s" + std::to_string(run->seed) + ".json")).string(), record.dump());
      }
    }
    WriteTextFile((path / "merged.csv").string(), MergedCsvOf(runs));
    std::atexit([] { fs::remove_all(RecordsFolder()); });
    return path;
  }());
  return folder;
}

void BM_LoadRecords(benchmark::State& state) {
  const std::string records = (RecordsFolder() / "records").string();
  for (auto _ : state) benchmark::DoNotOptimize(LoadRunRecords(records).size());
  state.counters["runs"] = kInstances * kSetups * kSeeds;
}

void BM_AnalyzeExperiment(benchmark::State& state) {
  const std::vector<RunRecord> records = LoadRunRecords((RecordsFolder() / "records").string());
  for (auto _ : state) benchmark::DoNotOptimize(AnalyzeExperiment(records, *ParseTargetRule("ub")).runs);
}

// input: 0 the folder of records, 1 the merged CSV.
void BM_Report(benchmark::State& state) {
  const std::string input = (RecordsFolder() / (state.range(0) ? "merged.csv" : "records")).string();
  const std::string out_dir = (RecordsFolder() / "report").string();
  for (auto _ : state) {
    std::ostringstream out;
    if (RunReport({input, out_dir, "ub"}, out, std::cerr) != 0) state.SkipWithError("the report failed");
  }
}

// The report of the records without traces and of their merged CSV, timed
// in the same iteration: the same tables and figures (and from the records
// the best schedules, which a CSV does not hold), so that the ratio is the
// cost of reading 10 000 files against one.
void BM_ReportFolderAgainstCsv(benchmark::State& state) {
  const std::string out_dir = (RecordsFolder() / "report").string();
  double folder_s = 0, csv_s = 0;
  for (auto _ : state) {
    for (const auto& [input, seconds] : {std::pair("plain", &folder_s), std::pair("merged.csv", &csv_s)}) {
      std::ostringstream out;
      const auto start = std::chrono::steady_clock::now();
      if (RunReport({(RecordsFolder() / input).string(), out_dir, "ub"}, out, std::cerr) != 0)
        state.SkipWithError("the report failed");
      *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  state.counters["folder_s"] = folder_s / double(state.iterations());
  state.counters["csv_s"] = csv_s / double(state.iterations());
  state.counters["ratio"] = folder_s / csv_s;
}

// The runs with their traces, read and written in IOHprofiler's format.
void BM_ExportIohprofiler(benchmark::State& state) {
  const std::string records = (RecordsFolder() / "records").string();
  const std::string out_dir = (RecordsFolder() / "iohprofiler").string();
  for (auto _ : state) {
    std::ostringstream out;
    if (RunExport({records, out_dir}, out, std::cerr) != 0) state.SkipWithError("the export failed");
  }
}

}  // namespace

BENCHMARK(BM_LoadRecords)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_AnalyzeExperiment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report)->Arg(0)->Arg(1)->ArgName("csv")->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_ReportFolderAgainstCsv)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_ExportIohprofiler)->Unit(benchmark::kSecond)->Iterations(3);
