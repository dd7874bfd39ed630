// The record of one run of an experiment (format "corvane-run/1"): which run
// it is (instance, setup, seed), how it was made (budgets) and what it found,
// with the best of every generation when the experiment records traces. The
// one reader and writer of a record's text: corvane-batch writes it, a
// resumed experiment, merge and the report read it.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kRecordFormat = "corvane-run/1";

// The parameter texts of a setup, in this order.
inline constexpr std::array<const char*, 7> kParameterNames = {
    "population", "generations", "crossover", "mutation", "elite", "selection", "tournament"};

// The largest makespan, bound or target a record holds.
inline constexpr std::int64_t kMaxMakespan = 2147483647;
// The seeds a run may have: 0 ... kSeeds - 1.
inline constexpr std::int64_t kSeeds = 60000;

// A record, a merged CSV or a records folder that cannot be read as one;
// the message names the file and, in a record, the key.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rules that could end the run early, as the run applied them (a
// target "ub" as the instance's bound).
struct RecordBudgets {
  std::optional<std::int64_t> target, stagnation, max_evaluations;
  std::optional<double> time_limit;  // seconds
};

struct RunRecord {
  std::string source;  // the record's file, or the CSV file and its line
  std::string experiment;
  std::string corvane_version;  // empty when unknown (a merged CSV)
  std::int64_t index = 0;
  std::string instance;
  std::string instance_sha256;  // empty when unknown (a merged CSV)
  std::int64_t jobs = 0, machines = 0;
  std::optional<std::int64_t> lower_bound, upper_bound;
  std::optional<bool> closed;
  std::string instance_format;  // the form its file was read in (--instance), else empty
  std::string setup;
  std::array<std::string, kParameterNames.size()> parameters;
  RecordBudgets budgets;
  std::int64_t seed = 0;
  std::string host, cpu, started;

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
  // The best and average makespan of generations 0 ... generations_run - 1,
  // when the run was recorded with its trace.
  bool has_trace = false;
  std::vector<std::int64_t> trace_best;
  std::vector<double> trace_average;

  // Chromosomes evaluated per generation.
  std::int64_t Population() const { return generations_run > 0 ? evaluations_run / generations_run : 0; }
};

// The record in the text, every key checked: its type, its range, whether it
// may be missing. The schedule is left out. Raises RecordError naming source
// and the key.
RunRecord ReadRunRecord(std::string_view text, const std::string& source);

// The record's text, as one line: the schedule, the text of a JSON array,
// goes with a run that is done.
std::string RunRecordText(const RunRecord& record, std::string_view schedule);

// How a record at a run's place differs from the run expected there: other
// problem data, another setup, other bounds or other budgets. Empty when it
// is the same run made the same way. The experiment and the index are not
// compared: the same run belongs to every experiment that asks for it.
std::string RecordDifference(const RunRecord& have, const RunRecord& want);
