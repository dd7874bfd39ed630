/*
 * Checks the text of a run record from two sides: RunRecordText must give the same bytes as
 * nlohmann does for a document built here from the same record, and ReadRunRecord must get the
 * values back. Document states the format a second time, so a key added, renamed or moved in the
 * writer has to change here too. The cases start from the finished record Done gives and alter
 * single fields.
 */
#include "records/run_record.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Json = nlohmann::ordered_json;

template <class T>
Json OrNull(const std::optional<T>& value) {
  // An empty value becomes null and its key stays in the record.
  return value ? Json(*value) : Json();
}

// The record as an ordered JSON document: the keys in the order the format
// has them, for nlohmann to write.
Json Document(const RunRecord& r, const Json& schedule) {
  // Keys are written in the order they are first assigned, so moving a line in this function
  // changes the expected bytes.
  Json record;
  record["format"] = kRecordFormat;
  record["corvane_version"] = r.corvane_version;
  record["experiment"] = r.experiment;
  record["index"] = r.index;
  record["instance"] = {{"name", r.instance},
                        {"sha256", r.instance_sha256},
                        {"jobs", r.jobs},
                        {"machines", r.machines},
                        {"lower_bound", OrNull(r.lower_bound)},
                        {"upper_bound", OrNull(r.upper_bound)},
                        {"closed", OrNull(r.closed)}};
  // Unlike the bounds, an empty format leaves its key out altogether.
  if (!r.instance_format.empty()) record["instance"]["format"] = r.instance_format;
  // An ordered object keeps its members in a vector, so this reference is good only until the next
  // key is added to the record; the setup is completed before that.
  Json& setup = record["setup"];
  setup["name"] = r.setup;
  for (std::size_t i = 0; i < kParameterNames.size(); ++i) setup[kParameterNames[i]] = r.parameters[i];
  record["budgets"] = {{"target", OrNull(r.budgets.target)},
                       {"stagnation", OrNull(r.budgets.stagnation)},
                       {"max_evaluations", OrNull(r.budgets.max_evaluations)},
                       {"time_limit", OrNull(r.budgets.time_limit)}};
  record["seed"] = r.seed;
  record["host"] = r.host;
  record["cpu"] = r.cpu;
  record["started"] = r.started;
  // A failed record ends with its error and has no results, schedule or trace.
  if (!r.done) {
    record["status"] = "failed";
    record["error"] = r.error;
    return record;
  }
  record["status"] = "done";
  record["best"] = r.best;
  record["generation"] = r.generation;
  record["evaluations"] = r.evaluations;
  record["ms"] = r.ms;
  record["generations_run"] = r.generations_run;
  record["evaluations_run"] = r.evaluations_run;
  record["stop_reason"] = r.stop_reason;
  record["gap"] = OrNull(r.gap);
  record["schedule"] = schedule;
  if (r.has_trace) record["trace"] = {{"best", r.trace_best}, {"average", r.trace_average}};
  return record;
}

// The values agree with one another: the best of 55 meets the target and both bounds, so the gap
// is 0 and the stop reason is the target. Keep them so when changing one.
RunRecord Done() {
  RunRecord r;
  r.corvane_version = "1.10";
  r.experiment = "3f2a";
  r.index = 17;
  r.instance = "ft06";
  r.instance_sha256 = std::string(64, 'a');
  r.jobs = 6;
  r.machines = 6;
  r.lower_bound = 55;
  r.upper_bound = 55;
  r.closed = true;
  r.setup = "p50-g200";
  r.parameters = {"50", "200", "0.6", "0.02", "0.03", "roulette", "5"};
  r.budgets.target = 55;
  r.budgets.time_limit = 2.5;
  r.seed = 59999;
  r.host = "node-1";
  r.cpu = "Some CPU @ 2.40GHz";
  r.started = "2026-12-26T05:00:00Z";
  r.done = true;
  r.best = 55;
  r.generation = 12;
  r.evaluations = 650;
  // Needs all 17 significant digits to read back as the same double, so a writer that rounds to
  // fewer fails the comparison.
  r.ms = 1.0010230000000001;
  r.generations_run = 13;
  r.evaluations_run = 650;
  r.stop_reason = "target";
  r.gap = 0.0;
  return r;
}

// The text is what nlohmann writes for the same document, byte for byte: the
// reader, merge and the report, and other programs, read it as JSON.
TEST(RunRecordTextTest, IsTheJsonOfTheRecordByteForByte) {
  const std::string schedule = R"([{"job":0,"operation":0,"machine":2,"start":0,"end":1}])";
  std::vector<std::pair<const char*, RunRecord>> cases;
  cases.emplace_back("done, with bounds and a target", Done());
  {
    RunRecord r = Done();
    r.lower_bound.reset();
    r.upper_bound.reset();
    r.closed = false;
    r.gap.reset();
    r.budgets = {};
    r.instance_format = "taillard";
    r.has_trace = true;
    r.trace_best = {60, 58, 55};
    // Covers both ways of writing a fraction: 70.5 is plain, while nlohmann writes the others as
    // 1e-07 and 1e+21.
    r.trace_average = {70.5, 1e-7, 1e21};
    r.ms = 123456.78901234567;
    cases.emplace_back("no bounds, a trace, a form, fractions small and large", r);
  }
  {
    RunRecord r = Done();
    r.instance = "my \"job\"\\ \t\n\x01 ジョブ";
    r.host = "";
    // This value would lose its last digits if it went through a double. The zero below is a
    // budget that is set and must not turn into null.
    r.budgets.stagnation = std::numeric_limits<std::int64_t>::max();
    r.budgets.max_evaluations = 0;
    r.seed = 0;
    r.index = -1;
    cases.emplace_back("texts to escape, the largest and smallest numbers", r);
  }
  {
    RunRecord r = Done();
    r.done = false;
    r.error = "its worker process was killed by signal 9 (Killed)";
    cases.emplace_back("failed", r);
  }
  for (const auto& [what, record] : cases) {
    SCOPED_TRACE(what);
    // The schedule is not part of the record but is handed over as ready JSON text; a failed run
    // has none.
    EXPECT_EQ(RunRecordText(record, record.done ? schedule : ""),
              Document(record, record.done ? Json::parse(schedule) : Json()).dump() + "\n");
  }
}

TEST(RunRecordTextTest, ReadsBackAsItWasWritten) {
  RunRecord written = Done();
  written.has_trace = true;
  written.trace_best = {60, 55};
  written.trace_average = {61.25, 0.1};
  // Matches the two entries in each trace; Done says 13.
  written.generations_run = 2;
  const RunRecord read = ReadRunRecord(RunRecordText(written, "[]"), "s1.json");
  EXPECT_EQ(read.instance, written.instance);
  EXPECT_EQ(read.parameters, written.parameters);
  EXPECT_EQ(read.budgets.time_limit, written.budgets.time_limit);
  // An exact comparison of doubles, which holds because the text keeps enough digits.
  EXPECT_EQ(read.ms, written.ms);
  EXPECT_EQ(read.trace_best, written.trace_best);
  EXPECT_EQ(read.trace_average, written.trace_average);
  EXPECT_EQ(read.closed, written.closed);
}

}  // namespace
