// The record of one run of an experiment (format "corvane-run/1"): which run
// it is (instance, setup, seed), how it was made (budgets) and what it found,
// its best schedule, with the best of every generation when the experiment
// records traces. The one reader and writer of a record's text:
// corvane-batch writes it, a resumed experiment, merge and the report read
// it, each with every check, so that a wrong record is refused by all of
// them in the same words.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/schedule_rules.h"

inline constexpr const char* kRecordFormat = "corvane-run/1";

// The parameter texts of a setup, in this order.
inline constexpr std::array<const char*, 7> kParameterNames = {
    "population", "generations", "crossover", "mutation", "elite", "selection", "tournament"};

// The largest makespan, bound or target a record holds.
inline constexpr std::int64_t kMaxMakespan = 2147483647;
// The seeds a run may have: 0 ... kSeeds - 1.
inline constexpr std::int64_t kSeeds = 60000;
// Why a run ended: the words a record's "stop_reason" is one of.
inline constexpr std::array<const char*, 6> kStopReasons = {"generations", "optimum",     "target",
                                                            "stagnation",  "evaluations", "time"};
// The longest text a record has besides its trace (which a record of 10^7
// generations makes 57 MB long) and its schedule (6.7 MB for 1000 x 100), and
// what each generation of the trace and each operation of the schedule may
// add to it (the writer's takes at most 99 bytes): a longer text is no
// record.
inline constexpr std::size_t kRecordTextLimit = std::size_t(1) << 20;
inline constexpr std::size_t kTraceTextPerGeneration = 64;
inline constexpr std::size_t kScheduleTextPerOperation = 128;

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
  std::string source;  // the record's file, or the CSV file and its line, as messages show it
  std::string file;    // the record's file as it was opened; empty for a text or a CSV row
  std::string experiment;
  std::string corvane_version;  // empty when unknown (a merged CSV)
  std::int64_t index = 0;
  std::string instance;
  std::string instance_sha256;  // empty when unknown (a merged CSV)
  std::int64_t jobs = 0, machines = 0;
  std::optional<std::int64_t> lower_bound, upper_bound;
  std::optional<bool> closed;
  // Where the bounds come from ("bundled", "large set", the absolute path of
  // a bounds file, "given" for a problem of one's own) and the dates of the
  // records they are from, YYYY-MM-DD; empty where not known (and in records
  // made before records kept them).
  std::string bounds_source, lower_bound_date, upper_bound_date;
  // For a problem without known bounds, its trivial lower bound: the larger
  // of its longest job and its busiest machine, which
  // gap_to_trivial_lower_bound is taken to.
  std::optional<std::int64_t> trivial_lower_bound;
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
  std::optional<double> gap;  // to the upper bound, in percent
  std::optional<double> gap_to_trivial_lower_bound;
  // The best and average makespan of generations 0 ... generations_run - 1,
  // when the run was recorded with its trace (and the reader keeps it).
  bool has_trace = false;
  std::vector<std::int64_t> trace_best;
  std::vector<double> trace_average;
  // The best schedule of a run that is done, when the reader keeps it.
  std::vector<GivenOperation> schedule;

  // Chromosomes evaluated per generation.
  std::int64_t Population() const { return generations_run > 0 ? evaluations_run / generations_run : 0; }
};

// The problems a reader has at hand (a resumed experiment its own, merge
// and the report those of the experiment they are given, or the bundled
// instances), by the SHA-256 of their data ("instance.sha256").
using RecordProblems = std::map<std::string, ScheduleProblem, std::less<>>;

// What a reader keeps of a record besides the fields of RunRecord; every
// reader checks all of it alike.
struct RecordReading {
  bool trace = false;     // the trace's values (the report's convergence figures)
  bool schedule = false;  // the schedule's operations (the report's best schedules)
  // A record of one of these problems has its schedule checked against the
  // problem's machines and times too, not only against its size.
  const RecordProblems* problems = nullptr;
};

// The record in the text, every key checked: its type, its range, whether it
// may be missing, none given twice, the text's length (kRecordTextLimit and
// what its trace and schedule add);
// that "stop_reason" is one of kStopReasons, "best" not below the
// instance's lower bound (or its trivial one) and "generation" below
// "generations_run", a gap only with the bound it is taken to, the bounds'
// source and dates only with the bounds; and the
// schedule of a run that is done against the instance's size (and its
// problem, when at hand): every operation once, each where the rules of
// FirstScheduleFault put it, the latest end not before "best" and, with a
// trace, the last generation's best (the schedule is the last generation's
// best, as the window shows it after a run). Unknown keys are passed over.
// Raises RecordError naming source and the key.
RunRecord ReadRunRecord(std::string_view text, const std::string& source, const RecordReading& reading = {});

// The same from an open file, read as it comes, so that only what the
// reading keeps is held: the text too when text is given.
RunRecord ReadRunRecord(int fd, const std::string& source, const RecordReading& reading,
                        std::string* text = nullptr);

// The length of the longest text a complete record of the run could have
// besides its trace: expected's texts, the largest numbers and a schedule
// of every operation of its size at the latest times.
std::size_t LongestRecordText(const RunRecord& expected);
// Whether every record of the run is short enough for the readers
// (LongestRecordText within kRecordTextLimit and what its schedule may
// add): an experiment whose records could be longer (names of a megabyte)
// is refused before any run, since no reader would take them.
bool RecordFitsItsBound(const RunRecord& expected);

// The record's text, as one line: the schedule, the text of a JSON array,
// goes with a run that is done.
std::string RunRecordText(const RunRecord& record, std::string_view schedule);

// How a record at a run's place differs from the run expected there: other
// problem data, another setup, another seed, other bounds (their values; not
// where they come from) or other budgets.
// Empty when it is the same run made the same way. The experiment and the index are not
// compared: the same run belongs to every experiment that asks for it.
std::string RecordDifference(const RunRecord& have, const RunRecord& want);
