/*
 * Checks how LoadRunRecords turns a folder of JSON records or a merged CSV into RunRecords, and
 * what it says when it refuses. The tests write their input under a temporary folder with the
 * support helpers, often spoil one detail of it, and then compare either the loaded fields or the
 * text of the RecordError. A second fixture builds a folder that two commands filled, which loads
 * only when Experiments::Grown is asked for; a third, derived from it, gives both commands the
 * same start time.
 */
#include "analysis/record_loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <tuple>

#include "records/merged_csv.h"
#include "support/run_records.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, removed with the fixture, so names such as "records"
// can be used again from test to test.
class RecordLoaderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  // The message LoadRunRecords refuses the path with.
  static std::string Refusal(const std::string& path) {
    // Only a RecordError counts as a refusal; another exception goes through and fails the test.
    // Input that loads gives "(accepted)", which matches no expected message and so shows up
    // plainly in the failure.
    try {
      LoadRunRecords(path);
    } catch (const RecordError& e) {
      return e.what();
    }
    return "(accepted)";
  }
  QTemporaryDir dir_;
};

// Three runs that differ where the two sources could: a traced run, one whose setup name needs
// quoting in a CSV, and a failed one without bounds. The generation is the zero-based place of the
// best in the trace: 58 stands at place 2 of {61, 60, 58}, and 55 at place 1 of {57, 55}.
std::vector<TestRun> ThreeRuns() {
  TestRun first;
  first.seed = 7;
  first.best = 58;
  first.generation = 2;
  first.trace = {61, 60, 58};
  first.stop_reason = "generations";
  TestRun second = first;
  second.setup = "tournament, 5";  // a comma, quoted in the CSV
  second.selection = "tournament";
  second.best = 55;
  second.trace = {57, 55};
  second.generation = 1;
  second.stop_reason = "optimum";
  TestRun third = first;
  third.instance = "la01";
  // Empty bounds have to survive as empty in both sources, not turn into 0.
  third.lower_bound.reset();
  third.upper_bound.reset();
  third.failed = true;
  return {first, second, third};
}

TEST_F(RecordLoaderTest, AFolderAndItsMergedCsvGiveTheSameRuns) {
  const std::vector<TestRun> runs = ThreeRuns();
  WriteRecords(Path("records"), runs);
  // The temporary file of a record being written is no record.
  WriteTextFile(Path("records/ft06/roulette/s7.json.part-123"), "{");
  WriteTextFile(Path("merged.csv"), MergedCsvOf(runs));
  // As a spreadsheet saves it again: with a byte-order mark.
  WriteTextFile(Path("resaved.csv"), "\xEF\xBB\xBF" + MergedCsvOf(runs));

  const std::vector<RunRecord> from_folder = LoadRunRecords(Path("records"));
  const std::vector<RunRecord> from_csv = LoadRunRecords(Path("merged.csv"));
  const std::vector<RunRecord> from_resaved = LoadRunRecords(Path("resaved.csv"));
  // One set of checks for all three sources, so a field that only one of them loses is caught.
  for (const std::vector<RunRecord>* records : {&from_folder, &from_csv, &from_resaved}) {
    ASSERT_EQ(records->size(), 3u);
    const RunRecord& first = (*records)[0];
    EXPECT_EQ(first.experiment, "00c0ffee00c0ffee");
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.instance, "ft06");
    EXPECT_EQ(first.upper_bound, 55);
    EXPECT_EQ(first.setup, "roulette");
    // The parameters are texts in the order of the CSV's columns: population at 0, selection at 5.
    EXPECT_EQ(first.parameters[0], "10");
    EXPECT_EQ(first.parameters[5], "roulette");
    EXPECT_EQ(first.seed, 7);
    EXPECT_TRUE(first.done);
    EXPECT_EQ(first.best, 58);
    EXPECT_EQ(first.generation, 2);
    // The best came in generation 2, the third one, so after 3 x 10 evaluations.
    EXPECT_EQ(first.evaluations, 30);
    EXPECT_EQ(first.ms, 4.5);
    EXPECT_EQ(first.generations_run, 3);
    EXPECT_EQ(first.evaluations_run, 30);
    EXPECT_EQ(first.Population(), 10);
    EXPECT_EQ(first.stop_reason, "generations");
    // In percent of the upper bound: 100 x (58 - 55) / 55, about 5.45.
    EXPECT_NEAR(*first.gap, 300.0 / 55, 1e-12);
    EXPECT_EQ((*records)[1].setup, "tournament, 5");
    const RunRecord& failed = (*records)[2];
    EXPECT_FALSE(failed.done);
    EXPECT_FALSE(failed.upper_bound);
  }
  // Only records carry the trace, the version and the error.
  EXPECT_EQ(from_folder[0].trace_best, (std::vector<std::int64_t>{61, 60, 58}));
  EXPECT_TRUE(from_csv[0].trace_best.empty());
  EXPECT_EQ(from_folder[0].corvane_version, "1.10");
  EXPECT_EQ(from_folder[2].error, "the worker was killed");
  EXPECT_EQ(from_folder[0].source, fs::path(Path("records/ft06/roulette/s7.json")).string());
  EXPECT_EQ(from_csv[1].source, Path("merged.csv") + " line 3");
}

// Texts a spreadsheet would compute reach the merged CSV as texts, and the
// report reads them back as they were; numbers stay numbers.
TEST_F(RecordLoaderTest, AMergedCsvHoldsNoFormulaAndIsReadBackToTheRecordsTexts) {
  TestRun run;
  // Holds commas and quotes as well as a leading '=', so the guard against formulas and the CSV's
  // own quoting have to work together.
  run.instance = "=HYPERLINK(\"http://x\",\"open\")";
  run.setup = "+setup";
  run.experiment = "@experiment";
  // The best is 55, so the gap is 100 x (55 - 60) / 60 = -8.33...
  run.upper_bound = 60;  // a negative gap
  WriteRecords(Path("records"), {run});
  const std::vector<RunRecord> records = LoadRunRecords(Path("records"));
  ASSERT_EQ(records.size(), 1u);
  const std::string row = MergedCsvRow(records[0]);
  // The apostrophe goes inside the quoted field, before the '=', and the text's own quotes are
  // doubled. The setup gets the apostrophe too but no quotes, having nothing in it that needs
  // them.
  EXPECT_EQ(row.substr(0, 48), "\"'=HYPERLINK(\"\"http://x\"\",\"\"open\"\")\",'+setup,10,");
  // A minus sign also starts a formula, yet the gap is a number and must stay without an
  // apostrophe.
  EXPECT_NE(row.find(",optimum,-8.333333333333332,"), std::string::npos) << row;
  EXPECT_TRUE(row.ends_with(",'@experiment\n")) << row;
  WriteTextFile(Path("merged.csv"), std::string(kMergedColumns) + "\n" + row);
  const std::vector<RunRecord> read_back = LoadRunRecords(Path("merged.csv"));
  ASSERT_EQ(read_back.size(), 1u);
  EXPECT_EQ(read_back[0].instance, run.instance);
  EXPECT_EQ(read_back[0].setup, run.setup);
  EXPECT_EQ(read_back[0].experiment, run.experiment);
  // Compared exactly, not nearly: the gap is written with enough digits to give the same double
  // again.
  EXPECT_EQ(read_back[0].gap, records[0].gap);
}

// The instances and seeds are listed against both alphabetical and numeric order, so sorting by
// path, name or seed would fail here.
TEST_F(RecordLoaderTest, RunsComeInTheExperimentsOrderWhateverTheFolders) {
  std::vector<TestRun> runs;
  for (const char* instance : {"zz", "aa"})
    for (int seed : {10, 9}) {
      TestRun run;
      run.instance = instance;
      run.seed = seed;
      runs.push_back(run);
    }
  WriteRecords(Path("records"), runs);
  std::vector<std::pair<std::string, std::int64_t>> order;
  for (const RunRecord& record : LoadRunRecords(Path("records")))
    order.emplace_back(record.instance, record.seed);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, std::int64_t>>{
                       {"zz", 10}, {"zz", 9}, {"aa", 10}, {"aa", 9}}));
}

// Each case has an input of its own under the temporary folder, mostly a good record or CSV with
// one thing spoiled, and the table at the end pairs the inputs with the start of their messages.
TEST_F(RecordLoaderTest, InputTheReportCannotStandOnIsRefusedWithWhatIsWrong) {
  // Writes good records and returns the folder. Most cases then overwrite its s0.json with a
  // spoiled one.
  const auto folder_of = [&](const std::string& name, const std::vector<TestRun>& runs) {
    WriteRecords(Path(name), runs);
    return Path(name);
  };
  TestRun run, other = run;
  // A different seed keeps the two records in two files, so that the experiments are all they
  // clash over.
  other.seed = 1;
  other.experiment = "badbadbadbadbad0";
  fs::create_directories(Path("empty/ft06"));
  // A JSON file whose name does not fit s*.json is not taken as a record, so the folder counts as
  // empty.
  WriteTextFile(Path("empty/ft06/notes.json"), "{}");

  const std::string mixed = folder_of("mixed", {run, other});
  // Two records of one run, in two folders.
  const std::string twice = folder_of("twice", {run});
  fs::create_directories(Path("twice/copy/ft06/roulette"));
  fs::copy_file(Path("twice/ft06/roulette/s0.json"), Path("twice/copy/ft06/roulette/s0.json"));

  const std::string broken = folder_of("broken", {run});
  // Cut off in the middle of the object. The expected message ends at the bracket, as the JSON
  // parser's own words follow it.
  WriteTextFile(Path("broken/ft06/roulette/s0.json"), "{\"format\": \"corvane-run/1\",");
  const std::string old_format = folder_of("old", {run});
  nlohmann::json record = RecordOf(run, 0);
  record["format"] = "corvane-run/0";
  WriteTextFile(Path("old/ft06/roulette/s0.json"), record.dump());
  // What the input says is shown escaped: no terminal control reaches the screen.
  const std::string control_format = folder_of("control", {run});
  record["format"] = "corvane\x1b[2J";
  WriteTextFile(Path("control/ft06/roulette/s0.json"), record.dump());
  const std::string no_best = folder_of("no-best", {run});
  // Built afresh, as the object still carries the wrong format of the cases before; each file
  // should have one fault only.
  record = RecordOf(run, 0);
  record.erase("best");
  WriteTextFile(Path("no-best/ft06/roulette/s0.json"), record.dump());
  const std::string text_seed = folder_of("text-seed", {run});
  record = RecordOf(run, 0);
  // A number where records keep the parameters as strings.
  record["setup"]["population"] = 10;
  WriteTextFile(Path("text-seed/ft06/roulette/s0.json"), record.dump());
  TestRun traced = run;
  traced.trace = {60, 55};
  const std::string short_trace = folder_of("short-trace", {traced});
  record = RecordOf(traced, 0);
  // Three generations run, but only two bests in the trace.
  record["generations_run"] = 3;
  WriteTextFile(Path("short-trace/ft06/roulette/s0.json"), record.dump());

  // A gap with no bound to measure it from: a record or a CSV row edited by hand.
  const std::string unbounded_gap = folder_of("unbounded-gap", {run});
  record = RecordOf(run, 0);
  // The gap the record already has is left in place, so only the bound it is measured from is
  // gone.
  record["instance"]["upper_bound"] = nullptr;
  WriteTextFile(Path("unbounded-gap/ft06/roulette/s0.json"), record.dump());

  // The first is the header line alone, the second the header with one good row; the CSV cases
  // below are cut from these two.
  const std::string header = MergedCsvOf({}), good_rows = MergedCsvOf({run});
  WriteTextFile(Path("header-only.csv"), header);
  WriteTextFile(Path("empty.csv"), "");
  WriteTextFile(Path("no-status.csv"), "instance,setup,seed\nft06,a,1\n");
  std::string bad_best = good_rows;
  // The commas around it pick out the column best (55) followed by generation (0), six characters
  // in all.
  bad_best.replace(bad_best.find(",55,0,"), 6, ",5x5,0,");
  WriteTextFile(Path("bad-best.csv"), bad_best);
  WriteTextFile(Path("short-row.csv"), header + "ft06,roulette,10\n");
  // The open quote takes in the line break and the rest of the file, so the error comes from the
  // CSV reader, before any column is looked at.
  WriteTextFile(Path("open-quote.csv"), header + "\"ft06,roulette\n");
  std::string unbounded_gap_row = good_rows;
  // Searched from the end for the upper bound just before the status: the nine characters
  // ",55,done," lose their 55, which leaves that field empty while the gap stays.
  unbounded_gap_row.replace(unbounded_gap_row.rfind(",55,done,"), 9, ",,done,");
  WriteTextFile(Path("unbounded-gap.csv"), unbounded_gap_row);

  const struct {
    std::string path, message;
  } cases[] = {
      {Path("nowhere"), Path("nowhere") + ": no such folder or file"},
      {Path("empty"), Path("empty") + ": no run records (s*.json) in this folder"},
      {mixed,
       "the runs belong to 2 different experiments; a report covers one:\n  00c0ffee00c0ffee: 1 run, e.g. " +
           mixed + "/ft06/roulette/s0.json\n  badbadbadbadbad0: 1 run, e.g. " + mixed +
           "/ft06/roulette/s1.json\nGive the experiment with --experiment FILE to take its runs from a "
           "folder of "
           "records."},
      {twice, "the run ft06 / roulette / seed 0 is recorded twice: " + twice +
                  "/copy/ft06/roulette/s0.json and " + twice + "/ft06/roulette/s0.json"},
      {broken, broken + "/ft06/roulette/s0.json: not valid JSON ("},
      {old_format, old_format + "/ft06/roulette/s0.json: format \"corvane-run/0\" is not corvane-run/1"},
      {control_format,
       control_format + "/ft06/roulette/s0.json: format \"corvane\\x1B[2J\" is not corvane-run/1"},
      {no_best, no_best + "/ft06/roulette/s0.json: \"best\" is missing"},
      {text_seed, text_seed + "/ft06/roulette/s0.json: \"setup.population\" is not a string"},
      {short_trace,
       short_trace + "/ft06/roulette/s0.json: \"trace\" does not hold one best per generation run"},
      {unbounded_gap, unbounded_gap + "/ft06/roulette/s0.json: \"gap\" is given without an upper bound"},
      {Path("header-only.csv"), Path("header-only.csv") + ": no runs below the header"},
      {Path("empty.csv"), Path("empty.csv") + ": empty, not a merged CSV of run records"},
      {Path("no-status.csv"),
       Path("no-status.csv") +
           ": the header lacks the columns population, generations, crossover, mutation, elite, "
           "selection, tournament, best, generation, evaluations, stop_reason, gap, ms, "
           "generations_run, evaluations_run, lower_bound, upper_bound, status, index, experiment"},
      {Path("bad-best.csv"), Path("bad-best.csv") + " line 2: column best \"5x5\" is not a whole number"},
      {Path("short-row.csv"), Path("short-row.csv") + " line 2: 3 fields where the header has 25"},
      {Path("open-quote.csv"), Path("open-quote.csv") + ": line 2: a quote is never closed"},
      {Path("unbounded-gap.csv"),
       Path("unbounded-gap.csv") + " line 2: column gap \"0.0\" is given without an upper bound"},
  };
  for (const auto& c : cases) {
    const std::string message = Refusal(c.path);
    // Only as much of the message as the case spells out is compared, so a case may stop before
    // details it does not fix.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.path;
  }
}

// A folder grown by two commands: the first made ft06 x roulette, seeds 0
// and 1 (its runs 0 and 1); the second, a day later, seeds 0 to 2 of
// roulette and tournament on ft06 and la01, taking the first's two records
// and making the rest (its runs 2 to 5 and 8 to 11; la01's roulette 6 and 7
// are missing).
class GrownFolderTest : public RecordLoaderTest {
 protected:
  void SetUp() override {
    // Writes the record itself rather than through WriteRecords, because experiment, index and
    // start time have to be set for each one.
    const auto write = [&](const TestRun& run, const std::string& experiment, int index,
                           const char* started) {
      nlohmann::json record = RecordOf(run, index);
      record["experiment"] = experiment;
      record["started"] = started;
      const fs::path folder = fs::path(Path("grown")) / run.instance / run.setup;
      fs::create_directories(folder);
      WriteTextFile((folder / ("s" + std::to_string(run.seed) + ".json")).string(), record.dump());
    };
    // Counts through the full grid of 12, also past runs that are not written, so a record's index
    // is its place in the second command's plan: la01 x roulette x seed 2 gets 6 + 2 = 8.
    int index = 0;
    for (const char* instance : {"ft06", "la01"})
      for (const char* setup : {"roulette", "tournament"})
        for (int seed = 0; seed < 3; ++seed, ++index) {
          TestRun run;
          run.instance = instance;
          run.setup = run.selection = setup;
          run.seed = seed;
          if (index < 2) write(run, kFirst, index, "2026-01-01T10:00:00Z");
          if (index >= 2 && index != 6 && index != 7) write(run, kSecond, index, second_started_);
        }
  }
  // The runs of the folder in the order it grew.
  using Run = std::tuple<std::string, std::string, std::int64_t>;
  // Gives the runs in loaded order and checks on the way that they were numbered anew without
  // holes: la01's roulette seed 2, recorded as 8, has to come out as 6 because the missing 6 and 7
  // take no numbers. The experiment becomes both ids joined by '+', the first command's in front.
  static std::vector<Run> Grown(const std::vector<RunRecord>& records) {
    std::vector<Run> order;
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].index, std::int64_t(i));  // no index twice
      EXPECT_EQ(records[i].experiment, std::string(kFirst) + "+" + kSecond);
      order.emplace_back(records[i].instance, records[i].setup, records[i].seed);
    }
    return order;
  }
  static constexpr const char* kFirst = "ffff000000000001";  // made first, though its id sorts last
  static constexpr const char* kSecond = "0000000000000002";
  // A plain member and not a constant, so that a derived fixture can change it before the records
  // are written.
  const char* second_started_ = "2026-01-02T09:00:00Z";
  // The grid of 12 without the two missing runs, so 10 entries.
  const std::vector<Run> kGrownOrder = {{"ft06", "roulette", 0},   {"ft06", "roulette", 1},
                                        {"ft06", "roulette", 2},   {"ft06", "tournament", 0},
                                        {"ft06", "tournament", 1}, {"ft06", "tournament", 2},
                                        {"la01", "roulette", 2},   {"la01", "tournament", 0},
                                        {"la01", "tournament", 1}, {"la01", "tournament", 2}};
};

// The second command began in the same second as the first (starts are
// told to the second): the first is still the one whose runs come first.
class GrownInOneSecondTest : public GrownFolderTest {
 protected:
  // The start has to be set before the base's SetUp, which writes it into the records. With equal
  // starts, and with the first command's id sorting last, neither start nor id gives the right
  // order here.
  void SetUp() override {
    second_started_ = "2026-01-01T10:00:00Z";
    GrownFolderTest::SetUp();
  }
};

TEST_F(GrownFolderTest, AGrownFolderIsOneExperimentNumberedInTheOrderItGrew) {
  // Not taken as grown: refused, several experiments.
  EXPECT_EQ(
      Refusal(Path("grown")).rfind("the runs belong to 2 different experiments; a report covers one:", 0),
      0u);
  const std::vector<RunRecord> records = LoadRunRecords(Path("grown"), {}, Experiments::Grown);
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(Grown(records), kGrownOrder);

  // Its merged CSV reads back as the same one experiment.
  std::string csv = std::string(kMergedColumns) + "\n";
  for (const RunRecord& record : records) csv += MergedCsvRow(record);
  WriteTextFile(Path("grown.csv"), csv);
  // Loaded without Experiments::Grown: the rows all carry the joined id by now, so they count as
  // one experiment.
  const std::vector<RunRecord> merged = LoadRunRecords(Path("grown.csv"));
  ASSERT_EQ(merged.size(), records.size());
  for (std::size_t i = 0; i < merged.size(); ++i) {
    EXPECT_EQ(merged[i].experiment, records[i].experiment);
    EXPECT_EQ(merged[i].index, records[i].index);
    EXPECT_EQ(merged[i].seed, records[i].seed);
  }

  // The records of one experiment keep their numbers.
  std::vector<RunRecord> one = LoadRunRecords(Path("grown/la01"), {}, Experiments::Grown);
  EXPECT_EQ(one.front().experiment, kSecond);
  EXPECT_EQ(one.front().index, 8);
}

TEST_F(GrownInOneSecondTest, TheCommandsBegunInOneSecondAreTakenInTheOrderTheyGrewIt) {
  EXPECT_EQ(Grown(LoadRunRecords(Path("grown"), {}, Experiments::Grown)), kGrownOrder);
}

// Records that cannot be one experiment's: what differs is named, with both records.
TEST_F(GrownFolderTest, RecordsThatCannotStandTogetherAreRefusedNamingBoth) {
  // The first record met of the instance, or of the setup, is the one compared.
  const std::string instance_first = Path("grown/ft06/roulette/s0.json"),
                    setup_first = Path("grown/ft06/tournament/s0.json"),
                    later = Path("grown/ft06/tournament/s2.json");
  // Changes one record in place: reads it, lets the case edit the JSON and writes it back to the
  // same path.
  const auto edited = [&](const std::string& path, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json record = nlohmann::json::parse(ReadTextFile(path));
    edit(record);
    WriteTextFile(path, record.dump());
  };
  const struct {
    std::function<void(nlohmann::json&)> edit;
    std::string first, message;
  } cases[] = {
      {[](nlohmann::json& r) { r["instance"]["sha256"] = std::string(64, 'b'); }, instance_first,
       "the instance ft06 has other problem data in them"},
      {[](nlohmann::json& r) {
         r["instance"]["upper_bound"] = 56;
         r["gap"] = 0;
       },
       instance_first,
       "the instance ft06 has the bounds {\"lower_bound\":55,\"upper_bound\":55} in the one and "
       "{\"lower_bound\":55,\"upper_bound\":56} in the other"},
      {[](nlohmann::json& r) { r["budgets"]["stagnation"] = 50; }, setup_first,
       "the setup tournament ran under the budgets "
       "{\"stagnation\":null,\"max_evaluations\":null,\"time_limit\":null} "
       "in the one and {\"stagnation\":50,\"max_evaluations\":null,\"time_limit\":null} in the other"},
  };
  for (const auto& c : cases) {
    // Kept to be put back after the case, so that the next one starts from a folder that loads and
    // differs in its own edit only.
    const std::string original = ReadTextFile(later);
    edited(later, c.edit);
    try {
      LoadRunRecords(Path("grown"), {}, Experiments::Grown);
      // Not a fatal failure, so the loop still reaches the line that restores the file.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const RecordError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message, "the records " + c.first + " and " + later +
                             " cannot stand together as one experiment: " + c.message);
    }
    WriteTextFile(later, original);
  }
  // A setup's name with other parameters, and another target on one instance.
  edited(later, [](nlohmann::json& r) { r["setup"]["mutation"] = "0.1"; });
  EXPECT_THROW(LoadRunRecords(Path("grown"), {}, Experiments::Grown), RecordError);
  edited(later, [](nlohmann::json& r) {
    r["setup"]["mutation"] = "0.02";
    r["budgets"]["target"] = 60;
  });
  try {
    LoadRunRecords(Path("grown"), {}, Experiments::Grown);
    ADD_FAILURE() << "another target accepted";
  } catch (const RecordError& e) {
    // Searched for within the message, since the part naming the two records comes before it.
    EXPECT_NE(std::string(e.what()).find(
                  "the setup tournament ran on ft06 to the target null in the one and 60 in the other"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
