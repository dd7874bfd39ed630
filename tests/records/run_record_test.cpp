/*
 * Checks the text form of a run record: how it is written, read back, refused, measured and
 * compared with another. The records come from one finished run built by Done(); Valid() and
 * ValidWithoutBounds() derive from it, and the tests change copies. Writing is compared with a
 * second construction of the same document through nlohmann, so a change of the format has to be
 * made in Document() too. Refusals go through Refusal(), which reads the text both as a string and
 * from a file. Fields depend on each other (the schedule's end on the best, the trace's length on
 * the generations run), so a record meant to be accepted must change them together.
 */
#include "records/run_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>

#include "support/run_records.h"

namespace {

using Json = nlohmann::ordered_json;

// An empty optional becomes null, so its key stays in the record. Keys that vanish when there is
// nothing to say are added under an "if" in Document() instead.
template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

// The record as an ordered JSON document: the keys in the order the format
// has them, for nlohmann to write.
Json Document(const RunRecord& r, const Json& schedule) {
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
  // ordered_json keeps the order of insertion and the comparison is by bytes, so these keys must
  // follow "closed" in just this order. A missing known bound is null above, but a missing source,
  // date, trivial bound or form leaves no key at all.
  if (!r.bounds_source.empty()) record["instance"]["bounds_source"] = r.bounds_source;
  if (!r.lower_bound_date.empty()) record["instance"]["lower_bound_date"] = r.lower_bound_date;
  if (!r.upper_bound_date.empty()) record["instance"]["upper_bound_date"] = r.upper_bound_date;
  if (r.trivial_lower_bound) record["instance"]["trivial_lower_bound"] = *r.trivial_lower_bound;
  if (!r.instance_format.empty()) record["instance"]["format"] = r.instance_format;
  // ordered_json holds its members in a vector, so adding a key to the record can move the others.
  // This reference is finished with before "budgets" is added; used after that, it could dangle.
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
  // A failed run's record ends with its error. The "failed" case below is Done() with the flag
  // turned off, so it still carries best 55 and a gap, and the comparison shows that none of that
  // is written.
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
  if (r.gap_to_trivial_lower_bound) record["gap_to_trivial_lower_bound"] = *r.gap_to_trivial_lower_bound;
  record["schedule"] = schedule;
  if (r.has_trace) record["trace"] = {{"best", r.trace_best}, {"average", r.trace_average}};
  return record;
}

// The values fit together: best 55 equals both bounds and the target, hence closed, gap 0.0 and
// the stop reason. Generations count from 0, so 12 is the last of 13. The time has 17 significant
// digits, as many as a double can need, so a writer that prints fewer is caught.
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
    // Over the cases "closed" takes its three forms: true from Done(), false here, and null where
    // it is reset further down.
    r.closed = false;
    r.gap.reset();
    r.budgets = {};
    r.instance_format = "taillard";
    r.has_trace = true;
    r.trace_best = {60, 58, 55};
    // 1e-7 and 1e21 are far enough from 1 that nlohmann writes them with an exponent, while 70.5
    // is written plainly, so both forms are compared.
    r.trace_average = {70.5, 1e-7, 1e21};
    r.ms = 123456.78901234567;
    cases.emplace_back("no bounds, a trace, a form, fractions small and large", r);
  }
  {
    RunRecord r = Done();
    r.bounds_source = "/data/bounds \"new\".json";
    r.lower_bound_date = "2025-06-01";
    r.upper_bound_date = "2026-02-11";
    cases.emplace_back("bounds with their source and dates", r);
    // The same record goes on into the next case, so what the last one set is cleared first. The
    // gap then set is that of best 55 over 47: 8 / 47, or 17.02127659574468 percent.
    r.lower_bound.reset();
    r.upper_bound.reset();
    r.closed.reset();
    r.bounds_source.clear();
    r.lower_bound_date.clear();
    r.upper_bound_date.clear();
    r.gap.reset();
    r.trivial_lower_bound = 47;
    r.gap_to_trivial_lower_bound = 17.02127659574468;
    cases.emplace_back("the gap to the trivial lower bound", r);
  }
  {
    RunRecord r = Done();
    // The quote, backslash, tab, newline and control character must be escaped. The Japanese
    // letters go out as plain UTF-8, since dump() leaves them so by default.
    r.instance = "my \"job\"\\ \t\n\x01 ジョブ";
    r.host = "";
    // The largest 64-bit number has no exact double, so a writer that passed it through one would
    // change its digits. The 0 below is a budget that is set, and must not come out as the null of
    // an empty one.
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
  // A failed record has no schedule, so its text is empty here. The writer ends the record with a
  // newline, which dump() does not add.
  for (const auto& [what, record] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(RunRecordText(record, record.done ? schedule : ""),
              Document(record, record.done ? Json::parse(schedule) : Json()).dump() + "\n");
  }
}

// A record of ft06 that every check passes: the run found 55 in generation
// 12 of 13, its schedule ends at 55.
RunRecord Valid() {
  RunRecord r = Done();
  r.generations_run = 13;
  return r;
}
// The writer puts this text into the record as it stands, and cases below rely on that by
// searching for it. The keys of an operation come in this dump's order, "end" first, which the
// search for {"end":9, needs.
std::string ValidSchedule() { return ScheduleOf(6, 6, 55).dump(); }

// The same run of a problem without known bounds, whose gap is taken to its
// trivial lower bound.
RunRecord ValidWithoutBounds() {
  RunRecord r = Valid();
  r.lower_bound.reset();
  r.upper_bound.reset();
  r.closed.reset();
  r.gap.reset();
  // Accepted only because the known bounds were reset above: the reader refuses a trivial lower
  // bound beside them. Best 55 is 5 above 50, hence the gap of 10 percent.
  r.trivial_lower_bound = 50;
  r.gap_to_trivial_lower_bound = 10.0;
  return r;
}

TEST(RunRecordTextTest, ReadsBackAsItWasWritten) {
  RunRecord written = Valid();
  // A trace must hold one best and one average per generation run: two here, with 55 reached at
  // index 1, the generation given. The average 0.1 has no exact double, so comparing it for
  // equality shows that the text gives back the very same value.
  written.generation = 1;
  written.generations_run = 2;
  written.has_trace = true;
  written.trace_best = {60, 55};
  written.trace_average = {61.25, 0.1};
  written.instance = "名前";
  written.bounds_source = "bundled";
  written.lower_bound_date = written.upper_bound_date = "2026-08-19";
  RecordReading keep_all;
  keep_all.trace = keep_all.schedule = true;
  const RunRecord read = ReadRunRecord(RunRecordText(written, ValidSchedule()), "s59999.json", keep_all);
  EXPECT_EQ(read.instance, written.instance);
  EXPECT_EQ(read.parameters, written.parameters);
  EXPECT_EQ(read.budgets.time_limit, written.budgets.time_limit);
  EXPECT_EQ(read.ms, written.ms);
  EXPECT_EQ(read.trace_best, written.trace_best);
  EXPECT_EQ(read.trace_average, written.trace_average);
  EXPECT_EQ(read.closed, written.closed);
  EXPECT_EQ(read.bounds_source, "bundled");
  EXPECT_EQ(read.lower_bound_date, "2026-08-19");
  EXPECT_EQ(read.upper_bound_date, "2026-08-19");
  EXPECT_FALSE(read.trivial_lower_bound);
  // 6 jobs of 6 operations. This has to stop the test when it fails, because back() of an empty
  // vector is undefined.
  ASSERT_EQ(read.schedule.size(), 36u);
  EXPECT_EQ(read.schedule.back().end, ScheduleOf(6, 6, 55).back()["end"].get<std::int64_t>());

  // A reader that keeps neither checks both and holds nothing of them.
  const RunRecord plain = ReadRunRecord(RunRecordText(written, ValidSchedule()), "s59999.json");
  EXPECT_TRUE(plain.has_trace);
  EXPECT_TRUE(plain.trace_best.empty());
  EXPECT_TRUE(plain.trace_average.empty());
  EXPECT_TRUE(plain.schedule.empty());

  const RunRecord trivial =
      ReadRunRecord(RunRecordText(ValidWithoutBounds(), ValidSchedule()), "s59999.json");
  EXPECT_EQ(trivial.trivial_lower_bound, 50);
  EXPECT_EQ(trivial.gap_to_trivial_lower_bound, 10.0);
  EXPECT_FALSE(trivial.gap);
  EXPECT_EQ(trivial.bounds_source, "");
}

// A name that is not UTF-8 (which the program refuses before any run) still
// makes JSON, never an abort.
TEST(RunRecordTextTest, ANameThatIsNotUtf8StaysJson) {
  RunRecord r = Valid();
  // The byte 0xFF occurs nowhere in UTF-8; by default nlohmann throws on it, both in dump() and in
  // parse().
  r.instance = "la\xff";
  const std::string text = RunRecordText(r, ValidSchedule());
  // EF BF BD is U+FFFD, the replacement character, which stands in for the one bad byte while "la"
  // is kept.
  EXPECT_EQ(Json::parse(text)["instance"]["name"], "la\xEF\xBF\xBD");
}

// The record read from a text and from a file, the same way: the message,
// or "" when it is taken.
std::string Refusal(const std::string& text, const RecordReading& reading = {}) {
  // "(accepted)" stays unless a RecordError is thrown, so even a refusal with an empty message
  // would differ from it. Other exceptions are not caught here and fail the test.
  std::string from_text = "(accepted)", from_file = "(accepted)";
  try {
    ReadRunRecord(text, "s1.json", reading);
  } catch (const RecordError& e) {
    from_text = e.what();
  }
  // The second reader gets a file descriptor, which knows nothing of stdio's buffer: bytes not
  // flushed would be missing from the file, and without the rewind the offset would stand at the
  // end.
  FILE* file = tmpfile();
  fwrite(text.data(), 1, text.size(), file);
  fflush(file);
  rewind(file);
  try {
    ReadRunRecord(fileno(file), "s1.json", reading);
  } catch (const RecordError& e) {
    from_file = e.what();
  }
  fclose(file);
  // Thus each case that goes through this helper also checks that both readers give the same
  // verdict in the same words.
  EXPECT_EQ(from_text, from_file);
  return from_text;
}

// Each check of the one reader, in the words every reader refuses with.
TEST(RunRecordReadTest, AWrongRecordIsRefusedNamingTheKeyAndWhatIsWrong) {
  const std::string valid = RunRecordText(Valid(), ValidSchedule());
  // If the record were refused before any edit, the cases below would prove nothing, so the test
  // stops here.
  ASSERT_EQ(Refusal(valid), "(accepted)");
  // Parses, edits and writes the record again, in the same key order. A parsed object can't hold a
  // key twice, nor a double hold 1e400, so those cases edit the text through replaced() instead.
  const auto edited = [&](const std::function<void(Json&)>& edit) {
    Json record = Json::parse(valid);
    edit(record);
    return record.dump();
  };
  // Operations lie job by job, six to a job: index 3 is job 0's operation 3, and index 6 is job
  // 1's operation 0.
  const auto operation = [&](int i, const char* key, const Json& value) {
    return edited([=](Json& r) { r["schedule"][i][key] = value; });
  };
  // Changes the first occurrence. If the text is not found, replace() throws std::out_of_range, so
  // a pattern that no longer matches the format fails the test rather than leaving the record
  // unedited.
  const auto replaced = [&](const std::string& what, const std::string& with) {
    std::string text = valid;
    return text.replace(text.find(what), what.size(), with);
  };
  // A schedule may end at the best or at the last generation's best. Here both are 55, while the
  // schedule ends at 56, which only the twelve generations before had.
  RunRecord traced = Valid();
  traced.has_trace = true;
  traced.generations_run = 13;
  traced.trace_best.assign(13, 56);
  traced.trace_best[12] = 55;
  traced.trace_average.assign(13, 60.5);
  const std::string last_better = RunRecordText(traced, ScheduleOf(6, 6, 56).dump());
  // 2 << 20 is 2097152 bytes in the host name alone. The bound makes extra room for the trace and
  // the schedule, not for a name.
  const std::string padded =
      replaced("\"host\":\"node-1\"", "\"host\":\"" + std::string(2 << 20, 'x') + "\"");
  const auto without_bounds = [&](const std::function<void(Json&)>& edit) {
    Json record = Json::parse(RunRecordText(ValidWithoutBounds(), ValidSchedule()));
    edit(record);
    return record.dump();
  };
  // Shows that this starting record is accepted as well, and that the newline dump() leaves out is
  // not required.
  EXPECT_EQ(Refusal(without_bounds([](Json&) {})), "(accepted)");

  // The numbers in the messages follow from the valid schedule, where job 0's operation 0 runs on
  // machine 0 from 0 to 9. Starting its operation 1 at 0 therefore clashes with that 9, and moving
  // index 6 to machine 0 makes job 1 overlap it. With a size of 2147483647 the first gap is job
  // 0's operation 6, as the schedule has just its operations 0 to 5.
  const struct {
    const char* what;
    std::string text;
    std::string message;  // after "s1.json: "
  } cases[] = {
      {"a job beyond any", operation(0, "job", 2147483647),
       "\"schedule\" is not a schedule of its problem: job 2147483647, operation 0 on machine 0: the problem "
       "has no such operation"},
      {"a job below 0", operation(3, "job", -1),
       "\"schedule\" is not a schedule of its problem: job -1, operation 3 on machine 3: the problem has no "
       "such "
       "operation"},
      {"a size far beyond any, which no table of every operation is made for",
       edited([](Json& r) { r["instance"]["jobs"] = r["instance"]["machines"] = 2147483647; }),
       "\"schedule\" is not a schedule of its problem: job 0, operation 6 is missing"},
      {"an operation twice", operation(1, "operation", 0),
       "\"schedule\" is not a schedule of its problem: job 0, operation 0 on machine 1 appears twice"},
      {"an operation missing", edited([](Json& r) { r["schedule"].erase(7); }),
       "\"schedule\" is not a schedule of its problem: job 1, operation 1 is missing"},
      {"a machine the problem has not", operation(0, "machine", 9),
       "\"schedule\" is not a schedule of its problem: job 0, operation 0 is on machine 9, the problem has "
       "machines 0 to 5"},
      {"an end before the start", operation(0, "end", -1),
       "\"schedule\" is not a schedule of its problem: job 0, operation 0 on machine 0 ends at -1, before it "
       "starts at 0"},
      {"an operation before the one before it ends", operation(1, "start", 0),
       "\"schedule\" is not a schedule of its problem: job 0, operation 1 on machine 1 starts at 0, before "
       "operation 0 ends at 9"},
      {"two operations at once on a machine", operation(6, "machine", 0),
       "\"schedule\" is not a schedule of its problem: job 1, operation 0 on machine 0 (0-9) overlaps job 0, "
       "operation 0 (0-9)"},
      {"a schedule that ends before the best", replaced(ValidSchedule(), ScheduleOf(6, 6, 54).dump()),
       "\"schedule\" ends at 54, before \"best\" 55"},
      {"a schedule that is neither the best's nor the last generation's", last_better,
       "\"schedule\" ends at 56, neither at \"best\" 55 nor where the last generation's best does, 55"},
      {"no schedule", edited([](Json& r) { r.erase("schedule"); }), "\"schedule\" is missing"},
      {"a schedule of null", edited([](Json& r) { r["schedule"] = nullptr; }), "\"schedule\" is missing"},
      {"a schedule that is no array", edited([](Json& r) { r["schedule"] = Json::object(); }),
       "\"schedule\" is not an array of operations"},
      {"a number for an operation", edited([](Json& r) { r["schedule"][2] = 5; }),
       "\"schedule\" holds a value where an operation is"},
      {"a text for a job", operation(0, "job", "0"),
       "\"schedule\" holds an operation whose \"job\" is not a whole number"},
      {"a fraction for a start", operation(0, "start", 0.5),
       "\"schedule\" holds an operation whose \"start\" is not a whole number"},
      {"an array for an end", operation(0, "end", Json::array({1})),
       "\"schedule\" holds an operation whose \"end\" is not a whole number"},
      {"a start beyond 15 digits", operation(0, "start", 1000000000000000),
       "\"schedule\" holds an operation whose \"start\" is 1000000000000000, beyond 15 digits"},
      {"an operation without its end", edited([](Json& r) { r["schedule"][0].erase("end"); }),
       "\"schedule\" holds an operation without \"end\""},
      {"an operation with a key twice", replaced("{\"end\":9,", "{\"end\":9,\"end\":9,"),
       "\"schedule\" holds an operation with \"end\" twice"},
      {"a stop reason of no rule", edited([](Json& r) { r["stop_reason"] = "because"; }),
       "\"stop_reason\" is \"because\", not one of generations, optimum, target, stagnation, evaluations, "
       "time"},
      {"a best below the lower bound", edited([](Json& r) {
         // The schedule is changed along with the best, so that the two agree and the lower bound
         // is what refuses the record.
         r["best"] = 54;
         r["schedule"] = ScheduleOf(6, 6, 54);
       }),
       "\"best\" is 54, below the instance's lower bound 55"},
      {"the best after the last generation", edited([](Json& r) { r["generation"] = 13; }),
       "\"generation\" is 13, not below \"generations_run\" 13"},
      {"a key twice", replaced("\"seed\":59999,", "\"seed\":59999,\"seed\":1,"), "\"seed\" is there twice"},
      {"a key twice in an object", replaced("\"jobs\":6,", "\"jobs\":6,\"jobs\":6,"),
       "\"instance.jobs\" is there twice"},
      {"a key twice in an unknown key's value",
       replaced("\"seed\":", "\"notes\":{\"a\":1,\"a\":[]},\"seed\":"), "\"notes.a\" is there twice"},
      {"a record of 2 MiB", padded,
       "longer than a run record can be (1048576 bytes besides its trace and its schedule, 64 per generation "
       "of its trace and 128 per operation of its schedule)"},
      {"a trace that is no object", edited([](Json& r) { r["trace"] = Json::array(); }),
       "\"trace\" is not an object"},
      {"a trace without its averages", edited([&](Json& r) {
         // Thirteen bests for the 13 generations run: the length is right, so the missing averages
         // are what is reported.
         r["trace"] = {{"best", std::vector<int>(13, 55)}};
       }),
       "\"trace.average\" is missing"},
      {"a number too large for a double", replaced("\"best\":55,", "\"best\":1e400,"),
       "\"best\" is 1e400, beyond the range of a number"},
      {"a bounds source without bounds",
       without_bounds([](Json& r) { r["instance"]["bounds_source"] = "bundled"; }),
       "\"instance.bounds_source\" is given without bounds"},
      {"a date that is no date", edited([](Json& r) { r["instance"]["lower_bound_date"] = "19 Aug 2026"; }),
       "\"instance.lower_bound_date\" is \"19 Aug 2026\", not a date YYYY-MM-DD"},
      {"a date without its bound", edited([](Json& r) {
         // The lower bound stays, which shows that a date needs its own bound and not just some
         // bound.
         r["instance"]["upper_bound"] = nullptr;
         r["instance"]["upper_bound_date"] = "2026-08-19";
       }),
       "\"instance.upper_bound_date\" is given without an upper bound"},
      {"a trivial lower bound beside known bounds",
       edited([](Json& r) { r["instance"]["trivial_lower_bound"] = 50; }),
       "\"instance.trivial_lower_bound\" is given with known bounds; gaps are taken to it only without them"},
      {"a gap to a trivial lower bound not there",
       edited([](Json& r) { r["gap_to_trivial_lower_bound"] = 1.5; }),
       "\"gap_to_trivial_lower_bound\" is given without the instance's \"trivial_lower_bound\""},
      {"a gap to the trivial lower bound below 0",
       without_bounds([](Json& r) { r["gap_to_trivial_lower_bound"] = -1.0; }),
       "\"gap_to_trivial_lower_bound\" is -1.0, below 0"},
      {"a best below the trivial lower bound",
       without_bounds([](Json& r) { r["instance"]["trivial_lower_bound"] = 56; }),
       "\"best\" is 55, below the instance's trivial lower bound 56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole message is compared, so rewording one in the reader means changing it here too.
    EXPECT_EQ(Refusal(c.text), "s1.json: " + c.message);
  }
}

TEST(RunRecordReadTest, TheTraceIsCheckedWhetherOrNotItIsKept) {
  RunRecord r = Valid();
  // The three entries in each array match the three generations run, and index 1 is where 55 first
  // appears. The cases each break one thing in this accepted trace.
  r.generation = 1;
  r.generations_run = 3;
  r.has_trace = true;
  r.trace_best = {60, 55, 55};
  r.trace_average = {61.5, 58, 57.25};
  const Json valid = Json::parse(RunRecordText(r, ValidSchedule()));
  RecordReading keep;
  keep.trace = true;
  const struct {
    const char* what;
    std::function<void(Json&)> edit;
    std::string message;
  } cases[] = {
      {"a best that is not a whole number", [](Json& t) { t["trace"]["best"][1] = "x"; },
       "\"trace.best\" is not a whole number"},
      {"a best below 0", [](Json& t) { t["trace"]["best"][0] = -1; },
       "\"trace.best\" is -1, outside 0 to 2147483647"},
      {"an average that is not a number", [](Json& t) { t["trace"]["average"][2] = Json::object(); },
       "\"trace.average\" holds a value that is not a number"},
      {"a best short", [](Json& t) { t["trace"]["best"].erase(0); },
       "\"trace\" does not hold one best per generation run"},
      {"an average short", [](Json& t) { t["trace"]["average"].erase(0); },
       "\"trace\" does not hold one average per generation run"},
      {"no best", [](Json& t) { t["trace"].erase("best"); }, "\"trace.best\" is missing"},
      {"a best that is no array", [](Json& t) { t["trace"]["best"] = 5; },
       "\"trace\" has no array of whole numbers \"best\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that edits do not add up.
    Json record = valid;
    c.edit(record);
    EXPECT_EQ(Refusal(record.dump()), "s1.json: " + c.message);
    // The same words are expected when the trace is kept: whether a record is refused must not
    // depend on what the caller wants from it.
    EXPECT_EQ(Refusal(record.dump(), keep), "s1.json: " + c.message);
  }
}

// A long trace makes a long record, which the bound allows for; the same
// length of anything else does not pass.
TEST(RunRecordReadTest, ALongRecordIsTakenForItsTraceOnly) {
  RunRecord r = Valid();
  r.generation = 0;
  // An entry takes 3 bytes for "55," and 10 for "1234.5678,", about 5.2 million in all. At the 64
  // bytes per generation named in the refusal, the trace has room for 25.6 million, so the blanks
  // added to it below fit as well.
  r.generations_run = 400000;
  r.has_trace = true;
  r.trace_best.assign(std::size_t(r.generations_run), 55);
  r.trace_average.assign(std::size_t(r.generations_run), 1234.5678);
  const std::string text = RunRecordText(r, ValidSchedule());
  ASSERT_GT(text.size(), 2 * kRecordTextLimit);
  EXPECT_EQ(Refusal(text), "(accepted)");
  // Blanks in the trace take its room; before it, the rest's.
  std::string spaced = text;
  spaced.insert(spaced.find("],\"average\""), kRecordTextLimit, ' ');
  EXPECT_EQ(Refusal(spaced), "(accepted)");
  // Position 1 is just behind the opening brace, outside the trace. These blanks use up the limit
  // for the rest of the record, which its other keys then exceed.
  spaced.insert(1, kRecordTextLimit, ' ');
  EXPECT_EQ(Refusal(spaced).substr(0, 40), "s1.json: longer than a run record can be");
  // So does the schedule of a large instance: 1000 x 100 operations.
  RunRecord large = Valid();
  // 100000 operations at 128 bytes each give the schedule room for 12.8 million bytes. The best
  // must be set to where the schedule ends, or the record would be refused for that.
  large.jobs = 1000;
  large.machines = 100;
  large.best = 10000000;
  const std::string schedule = ScheduleOf(1000, 100, 10000000).dump();
  ASSERT_GT(schedule.size(), 6 * kRecordTextLimit);
  EXPECT_EQ(Refusal(RunRecordText(large, schedule)), "(accepted)");
  EXPECT_TRUE(RecordFitsItsBound(large));
  // A name of two megabytes does not fit the bound.
  RunRecord named = Valid();
  // The bound is asked with the record alone, before there is any schedule or text. A long name
  // earns no room, unlike jobs, machines and generations.
  named.instance.assign(2 * kRecordTextLimit, 'x');
  EXPECT_FALSE(RecordFitsItsBound(named));
}

// With its problem at hand, a reader checks each operation's machine and
// time too; without it, a schedule of the right shape passes.
TEST(RunRecordReadTest, AScheduleIsCheckedAgainstItsProblemWhenTheReaderHasIt) {
  const RunRecord r = Valid();
  // Machines and times are flat lists in the schedule's order, job by job, so entry 4 is job 0's
  // operation 4. Taken from the schedule itself, they agree with it at first.
  ScheduleProblem problem{6, 6, {}, {}};
  for (const nlohmann::json& o : ScheduleOf(6, 6, 55)) {
    problem.machine.push_back(o["machine"]);
    problem.time.push_back(o["end"].get<int>() - o["start"].get<int>());
  }
  RecordProblems problems = {{r.instance_sha256, problem}};
  RecordReading reading;
  // A pointer, so the changes made to the map below reach the later readings without setting it
  // again; the map has to outlive them.
  reading.problems = &problems;
  EXPECT_EQ(Refusal(RunRecordText(r, ValidSchedule()), reading), "(accepted)");

  // The time goes from 9 to 10 while the schedule still has the operation last 9.
  problems[r.instance_sha256].time[4] += 1;
  EXPECT_EQ(
      Refusal(RunRecordText(r, ValidSchedule()), reading),
      "s1.json: \"schedule\" is not a schedule of its problem: job 0, operation 4 on machine 4 lasts 9, "
      "the problem gives 10");
  EXPECT_EQ(Refusal(RunRecordText(r, ValidSchedule())), "(accepted)");
  // The changed time is still there, yet the size is what is reported: it is compared before the
  // operations are.
  problems[r.instance_sha256].jobs = 10;
  EXPECT_EQ(Refusal(RunRecordText(r, ValidSchedule()), reading),
            "s1.json: \"instance\" is 6 jobs on 6 machines, but the problem of its \"sha256\" is 10 on 6");
}

TEST(RunRecordReadTest, ALongestRecordTextBoundsWhatARunWrites) {
  // Not a schedule a reader would take, just the longest text one of 36 operations can have:
  // indices up to 5 take one digit and the largest time takes ten. It is measured, never read.
  std::string schedule = "[";
  for (int j = 0; j < 6; ++j)
    for (int k = 0; k < 6; ++k)
      schedule += std::string(schedule.size() > 1 ? "," : "") + "{\"job\":5,\"operation\":5,\"machine\":5," +
                  "\"start\":2147483647,\"end\":2147483647}";
  // Both kinds of record are tried, because they carry different keys: the gap to the trivial
  // lower bound is written only where there is such a bound.
  for (const RunRecord& expected : {Valid(), ValidWithoutBounds()}) {
    RunRecord r = expected;
    r.has_trace = false;
    r.best = r.generation = r.generations_run = kMaxMakespan;
    r.evaluations = r.evaluations_run = std::numeric_limits<std::int64_t>::max();
    r.ms = std::numeric_limits<double>::max();
    // Negative, since the sign makes the number one character longer. The gap to the trivial lower
    // bound stays positive, as the reader refuses one below 0.
    r.gap = -std::numeric_limits<double>::max();
    if (r.trivial_lower_bound) r.gap_to_trivial_lower_bound = std::numeric_limits<double>::max();
    // With 11 letters, as long as "evaluations" and longer than the other stop reasons.
    r.stop_reason = "generations";
    // Equality, not just an upper limit: a new key or a wider number in the writer must be counted
    // in LongestRecordText() too. It gets the record as it was before the longest values were
    // filled in.
    EXPECT_EQ(LongestRecordText(expected), RunRecordText(r, schedule + "]").size());
  }
}

// A resumed experiment takes a record for its run only with the run's seed.
TEST(RunRecordReadTest, ARecordOfAnotherSeedIsAnotherRun) {
  RunRecord have = Valid(), want = Valid();
  EXPECT_EQ(RecordDifference(have, want), "");
  have.seed = 2;
  // The message gives the value found first and the wanted one second.
  EXPECT_EQ(RecordDifference(have, want), "\"seed\" is 2, not 59999");
}

// Bounds of other values are another experiment, said plainly; the same
// values from elsewhere, or known before records said where from, are not.
TEST(RunRecordReadTest, ARecordOfOtherBoundsIsAnotherExperimentsRun) {
  RunRecord have = Valid(), want = Valid();
  want.bounds_source = "/data/bks.json";
  want.lower_bound_date = "2026-10-02";
  EXPECT_EQ(RecordDifference(have, want), "");
  // Now both name a source, and different ones; while the values agree this still makes no
  // difference.
  have.bounds_source = "bundled";
  EXPECT_EQ(RecordDifference(have, want), "");
  // From here the values differ, 55 against 54, and the sources appear in the message to tell the
  // two sets apart.
  want.lower_bound = 54;
  EXPECT_EQ(
      RecordDifference(have, want),
      "the instance's bounds are lower 55, upper 55 (bundled), not lower 54, upper 55 (/data/bks.json): "
      "runs measured against other bounds are another experiment's");
  // A record without known bounds differs from a run that has them too; its bounds are told as
  // "none", and its trivial lower bound is not counted among them.
  EXPECT_EQ(RecordDifference(ValidWithoutBounds(), want),
            "the instance's bounds are none, not lower 54, upper 55 (/data/bks.json): runs measured against "
            "other bounds are another experiment's");
}

}  // namespace
