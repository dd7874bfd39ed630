// One run of an experiment as the report reads it: who it is (instance,
// setup, seed), what it found, and the best makespan of every generation when
// it was recorded. Read from a run record or from a row of a merged CSV.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parameter texts of a setup, in this order.
inline constexpr std::array<const char*, 7> kParameterNames = {
    "population", "generations", "crossover", "mutation", "elite", "selection", "tournament"};

struct RunRecord {
  std::string source;  // the record's file, or the CSV file and its line
  std::string experiment;
  std::string corvane_version;  // empty when unknown (a merged CSV)
  std::int64_t index = 0;
  std::string instance;
  std::optional<std::int64_t> lower_bound, upper_bound;
  std::string setup;
  std::array<std::string, kParameterNames.size()> parameters;
  std::int64_t seed = 0;

  bool done = false;  // false: the run failed, and the fields below may be unset
  std::string error;

  std::int64_t best = 0;
  std::int64_t generation = 0;
  std::int64_t evaluations = 0;
  double ms = 0;
  std::int64_t generations_run = 0;
  std::int64_t evaluations_run = 0;
  std::string stop_reason;
  std::optional<double> gap;
  // The best makespan of generations 0 ... generations_run - 1; empty when
  // the run was recorded without its trace.
  std::vector<std::int64_t> trace_best;

  // Chromosomes evaluated per generation.
  std::int64_t Population() const { return generations_run > 0 ? evaluations_run / generations_run : 0; }
};
