/*
 * Checks how the records of an experiment's runs are merged into a CSV table or a JSON array. A
 * fixture first runs a small experiment in a temporary folder and rebuilds its plan from the same
 * arguments, so tests can work out where each run's record lies and what its row must hold. Tests
 * then merge the records as they are, or after adding, removing or spoiling some, and compare the
 * counts, the messages and the written table. The table lands in the same temporary folder, and
 * the merge helper clears the output streams before each call, so a test sees only its latest
 * merge.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "analysis/record_loader.h"
#include "batch/commands/command_table.h"
#include "batch/commands/merge_command.h"
#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/runs/worker_pool.h"
#include "records/record_folder.h"
#include "support/batch_in_process.h"
#include "support/window_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at every comma and knows nothing of CSV quotes, so a quoted cell holding a comma comes
// out as two fields. Callers with such a cell must count from the end of the row.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  // getline yields no field after a final comma, so "a,b," would give two fields instead of three.
  // The empty last cell is added here to keep the column count right.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and its own
// finished experiment, and may change or delete records freely.
class ExperimentMergeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetWorkerProgram(CORVANE_BATCH_DRAW_PROGRAM);
    // Two instances, two selections and three runs make 2 x 2 x 3 = 12 runs, with seeds 4, 5 and
    // 6. The row counts and run numbers in the tests rest on this.
    const std::vector<std::string> args = {
        "--benchmark",   "ft06",
        "--instance",    std::string(CORVANE_TEST_DATA) + "/small_instance.txt",
        "--selection",   "roulette,tournament",
        "--generations", "10",
        "--runs",        "3",
        "--seed",        "4",
        "--out",         Path("records")};
    std::ostringstream out, err;
    // A failure here also keeps the test body from running, so no test goes on with an empty plan.
    ASSERT_EQ(RunBatchProgram(args, out, err), 0) << err.str();
    plan_ = PlanOfExperiment(CommandLineExperiment(args));
  }

  std::string Path(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }

  // With expected set, the merge is held against the fixture's plan and can tell missing and
  // foreign runs. Without it the pointer is null and the merge takes what the folders hold.
  MergeReport Merge(const std::vector<std::string>& folders, bool expected = false) {
    MergeRequest request;
    request.folders = folders;
    request.csv_file = Path("merged.csv");
    request.expected = expected ? &plan_ : nullptr;
    out_.str("");
    err_.str("");
    return MergeRecords(request, out_, err_);
  }

  QTemporaryDir folder_;
  ExperimentPlan plan_;
  std::ostringstream out_, err_;
};

TEST_F(ExperimentMergeTest, OneRowPerRunInTheExperimentsOrder) {
  const MergeReport report = Merge({Path("records")}, true);
  EXPECT_EQ(report.rows, 12);
  EXPECT_EQ(report.missing + report.duplicates + report.failed + report.foreign, 0);
  EXPECT_EQ(err_.str(), "");
  const std::vector<std::string> lines = Lines(Path("merged.csv"));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(
      lines[0],
      "instance,setup,population,generations,crossover,mutation,elite,selection,tournament,seed,best,"
      "generation,evaluations,stop_reason,gap,host,started,ms,generations_run,evaluations_run,lower_bound,"
      "upper_bound,status,index,experiment");
  for (int index = 0; index < 12; ++index) {
    const RunSlot slot = SlotAt(plan_.experiment, index);
    std::ifstream in(RecordPath(plan_, slot));
    const Json record = Json::parse(in);
    const std::vector<std::string> row = Fields(lines[1 + index]);
    // One field for each of the 25 header columns. The plain split is enough because no cell in
    // this experiment holds a comma.
    ASSERT_EQ(row.size(), 25u) << lines[1 + index];
    EXPECT_EQ(row[0], slot.instance ? "small_instance" : "ft06");
    EXPECT_EQ(row[1], SetupNameOf(plan_, slot.setup));
    // The population is not on the command line, so this is the value used by default.
    EXPECT_EQ(row[2], "50");
    EXPECT_EQ(row[3], "10");
    EXPECT_EQ(row[7], slot.setup ? "tournament" : "roulette");
    EXPECT_EQ(row[9], std::to_string(slot.seed));
    EXPECT_EQ(row[10], std::to_string(record["best"].get<int>()));
    EXPECT_EQ(row[13], record["stop_reason"]);
    // The small instance has no gap and no lower bound, and both cells stay empty rather than
    // showing a zero.
    EXPECT_EQ(row[14], slot.instance ? "" : record["gap"].dump());
    EXPECT_EQ(row[15], HostName());
    // The time as the shortest text that reads back as the record's number.
    EXPECT_EQ(std::stod(row[17]), record["ms"].get<double>());
    EXPECT_EQ(row[20], slot.instance ? "" : "55");
    EXPECT_EQ(row[22], "done");
    EXPECT_EQ(row[23], std::to_string(index));
    EXPECT_EQ(row[24], plan_.hash);
  }
  // The JSON holds the records themselves, in the same order.
  MergeRequest request;
  request.folders = {Path("records")};
  request.json = true;
  out_.str("");
  MergeRecords(request, out_, err_);
  const Json all = Json::parse(out_.str());
  ASSERT_EQ(all.size(), 12u);
  for (int index = 0; index < 12; ++index) {
    std::ifstream in(RecordPath(plan_, SlotAt(plan_.experiment, index)));
    EXPECT_EQ(all[index], Json::parse(in));
  }
}

TEST_F(ExperimentMergeTest, TheReportReadsTheRecordsAndTheTableAlike) {
  Merge({Path("records")});
  const std::vector<RunRecord> from_records = LoadRunRecords(Path("records"));
  const std::vector<RunRecord> from_table = LoadRunRecords(Path("merged.csv"));
  ASSERT_EQ(from_records.size(), 12u);
  ASSERT_EQ(from_table.size(), 12u);
  for (int index = 0; index < 12; ++index) {
    const RunRecord& record = from_records[index];
    const RunRecord& row = from_table[index];
    EXPECT_EQ(record.index, index);
    EXPECT_EQ(row.index, index);
    EXPECT_EQ(record.experiment, plan_.hash);
    EXPECT_EQ(row.setup, record.setup);
    EXPECT_EQ(row.parameters, record.parameters);
    EXPECT_EQ(row.best, record.best);
    EXPECT_EQ(row.evaluations_run, record.evaluations_run);
    EXPECT_EQ(row.stop_reason, record.stop_reason);
    EXPECT_EQ(row.gap, record.gap);
    EXPECT_EQ(row.upper_bound, record.upper_bound);
  }
}

TEST_F(ExperimentMergeTest, DuplicatesAndMissingRunsAreTold) {
  // Run 4 copied into a second folder, run 7 gone.
  const std::string run4 = RecordPath(plan_, SlotAt(plan_.experiment, 4));
  const std::string run7 = RecordPath(plan_, SlotAt(plan_.experiment, 7));
  // Keeps the part of the path below the records folder, so the copy sits at the same relative
  // place in the second folder.
  const std::string copy4 = Path("copy") + run4.substr(Path("records").size());
  // QFile::copy does not create folders, so the target's parent must exist first.
  QDir().mkpath(QString::fromStdString(copy4.substr(0, copy4.rfind('/'))));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(run4), QString::fromStdString(copy4)));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(run7)));
  // And a failed run in place of run 9.
  WriteRunRecord(
      RecordPath(plan_, SlotAt(plan_.experiment, 9)),
      FailedRecord(plan_, SlotAt(plan_.experiment, 9), "2026-01-01T00:00:00Z", "worker ended by signal 9"));

  // The records folder is named twice on purpose: reading it again must not count its runs as
  // duplicates. Only the copied run 4 does.
  MergeReport report = Merge({Path("records"), Path("copy"), Path("records")}, true);
  // Twelve runs less the removed run 7. The failed run 9 keeps its row.
  EXPECT_EQ(report.rows, 11);
  EXPECT_EQ(report.duplicates, 1);
  // Run 7 and the failed run 9 both count as missing, though only run 7 is reported as having no
  // record.
  EXPECT_EQ(report.missing, 2);
  EXPECT_EQ(report.failed, 1);
  const RunSlot slot7 = SlotAt(plan_.experiment, 7), slot9 = SlotAt(plan_.experiment, 9);
  ASSERT_EQ(slot7.instance, 1);
  EXPECT_EQ(err_.str(),
            "corvane-batch: merge: run 4 of experiment " + plan_.hash + " is there twice: " + run4 + " and " +
                copy4 + "\n" + "corvane-batch: merge: run 9 failed: worker ended by signal 9 (" +
                RecordPath(plan_, slot9) + ")\n" + "corvane-batch: merge: run 7 (small_instance, " +
                SetupNameOf(plan_, slot7.setup) + ", seed 5) has no record\n");
  const std::vector<std::string> lines = Lines(Path("merged.csv"));
  ASSERT_EQ(lines.size(), 12u);
  const std::vector<std::string> failed = Fields(lines[9]);
  EXPECT_EQ(failed[10], "");
  EXPECT_EQ(failed[13], "");
  EXPECT_EQ(failed[22], "failed");
  EXPECT_EQ(failed[23], "9");
  // Without the experiment, what is there is merged and nothing is missing.
  report = Merge({Path("records")});
  EXPECT_EQ(report.missing, 0);
  EXPECT_EQ(report.rows, 11);
}

TEST_F(ExperimentMergeTest, RecordsOfAnotherExperimentAreLeftOutWhenTheExperimentIsGiven) {
  std::ifstream in(RecordPath(plan_, SlotAt(plan_.experiment, 0)));
  Json record = Json::parse(in);
  record["experiment"] = "0123456789abcdef";
  record["started"] = "2100-01-01T00:00:00Z";  // after the experiment's own runs
  // The new name gives the record a path of its own, so run 0 is not overwritten, and its comma
  // and quotes put the CSV quoting to the test.
  record["instance"]["name"] = "with, comma \"quoted\"";
  const std::string other = RecordPath(Path("records"), record["instance"]["name"], record["setup"]["name"],
                                       record["seed"].get<std::int64_t>());
  QDir().mkpath(QString::fromStdString(other.substr(0, other.rfind('/'))));
  // The temporary stream closes at the end of the statement, so the record is fully on disk before
  // the merge reads it.
  std::ofstream(other) << record.dump();
  MergeReport report = Merge({Path("records")}, true);
  EXPECT_EQ(report.foreign, 1);
  EXPECT_EQ(report.rows, 12);
  EXPECT_EQ(err_.str(), "corvane-batch: merge: 1 records of other experiments left out\n");
  // Without it, both as one experiment that grew: the later one's new
  // instance last, every run numbered apart, the ids joined in the order
  // they began.
  report = Merge({Path("records")});
  EXPECT_EQ(report.rows, 13);
  EXPECT_EQ(err_.str(), "");
  const std::vector<std::string> lines = Lines(Path("merged.csv"));
  ASSERT_EQ(lines.size(), 14u);
  // The cell is wrapped in quotes and its inner quotes are doubled, which makes 24 characters and
  // the comma after it.
  EXPECT_EQ(lines[13].substr(0, 25), "\"with, comma \"\"quoted\"\"\",");
  for (int row = 1; row <= 13; ++row) {
    const std::vector<std::string> fields = Fields(lines[row]);
    ASSERT_GE(fields.size(), 2u);
    // Counted from the end because the quoted comma in the last row shifts its fields by one. That
    // row, made from run 0, must carry index 12.
    EXPECT_EQ(fields[fields.size() - 2], std::to_string(row - 1)) << lines[row];
    EXPECT_EQ(fields.back(), plan_.hash + "+0123456789abcdef") << lines[row];
  }
}

TEST_F(ExperimentMergeTest, AFileThatIsNotARecordIsRefusedByName) {
  const std::string file = Path("records/s0.json");
  const struct {
    const char* text;
    std::string message;  // its start
  } cases[] = {
      {"{\"format\": \"other\"}", file + ": format \"other\" is not corvane-run/1"},
      {"not json", file + ": not valid JSON ("},
      {"[1, 2]", file + ": not a run record (not a JSON object)"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so only one bad file lies among the good records at a
    // time.
    std::ofstream(file) << c.text;
    try {
      Merge({Path("records")});
      ADD_FAILURE() << c.text;
    } catch (const RecordError& e) {
      // Only the start is compared, since the JSON case goes on with the parser's own text.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
    }
  }
  // One bad file stops the whole merge before a table is written, even though twelve good records
  // lie beside it.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("merged.csv"))));
  EXPECT_THROW(Merge({Path("none")}), RecordError);
}

TEST_F(ExperimentMergeTest, ATableThatCannotBeWrittenIsToldBeforeAnyOutput) {
  const std::string csv = Path("no/such/folder/merged.csv");
  std::ostringstream out, err;
  // Asks for JSON on the output and a table in a folder that does not exist. The output must stay
  // empty, so the table's failure has to show before any JSON is printed.
  const int status = RunBatchProgram({"merge", Path("records"), "--json", "--csv", csv}, out, err);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "corvane-batch: merge: --csv: cannot write " + csv + ": No such file or directory\n");
}

}  // namespace
