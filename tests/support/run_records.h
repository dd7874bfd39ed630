// Run records for the report's tests, following the run record format that
// corvane-batch --out writes (DIR/<instance>/<setup>/s<seed>.json), and the
// merged CSV made of them.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct TestRun {
  std::string instance = "ft06";
  int jobs = 6, machines = 6;
  std::optional<int> lower_bound = 55, upper_bound = 55;
  // Where the bounds come from and of when; empty, as in a record made
  // before records kept them.
  std::string bounds_source, lower_bound_date, upper_bound_date;
  // Of a problem without known bounds, which its gap is taken to.
  std::optional<int> trivial_lower_bound;
  std::string setup = "roulette";
  std::string selection = "roulette";
  std::string population = "10";
  std::string generations = "200";
  std::string tournament = "5";
  int seed = 0;
  int best = 55;
  int generation = 0;  // first generation at best
  // The best per generation; none: recorded without a trace, over this many generations.
  std::vector<int> trace;
  int generations_run = 1;  // used when trace is empty
  std::string stop_reason = "optimum";
  std::string experiment = "00c0ffee00c0ffee";
  bool failed = false;
};

// A schedule of jobs x machines operations that ends at makespan, valid for
// a problem of those times: job j's operation k on machine (j + k) % machines,
// in slots of equal length one after another, the last slot taking the rest.
nlohmann::json ScheduleOf(int jobs, int machines, int makespan);
// The run's record. index: its place in the experiment.
nlohmann::json RecordOf(const TestRun& run, int index);
// Writes each run's record at its place under folder (RecordPath), its index
// its place in runs.
void WriteRecords(const std::string& folder, const std::vector<TestRun>& runs);
// The merged CSV of the runs, rows in the order given.
std::string MergedCsvOf(const std::vector<TestRun>& runs);

void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);
