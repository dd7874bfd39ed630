/*
 * Drives the export and report commands through Batch and compares their exit status, output,
 * error text and written files with what the recorded runs hold. SetUp makes one traced experiment
 * of eight runs in a temporary folder, and plan_ is the same experiment planned from the same
 * arguments, so a test can go from a run's index to its slot and from the slot to its record's
 * path. Tests that need failed, untraced or merged runs prepare them on disk before they start the
 * command under test.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/runs/worker_pool.h"
#include "support/batch_in_process.h"
#include "support/window_fixture.h"

namespace {

// Binary mode keeps the bytes as they were written, without newline translation. A file that
// cannot be opened gives an empty string rather than an error, so a missing export shows up later
// as a wrong number of lines.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// std::getline drops the newline and adds no empty line after a final one: "a\nb\n" and "a\nb"
// both give two lines. The line counts asserted below therefore do not depend on how a file ends.
// A blank line in the middle does count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files below a folder, by their paths below it.
std::set<std::string> FilesBelow(const std::string& folder) {
  // The folder's path and one separator are cut from the front, so the folder must be given
  // without a trailing slash: below "/t/ioh", the file "/t/ioh/a/b.dat" becomes "a/b.dat".
  std::set<std::string> files;
  // QDir::Files lists no folders, so an empty subfolder goes unnoticed when the sets are compared.
  // A folder that does not exist gives an empty set.
  QDirIterator it(QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files.insert(it.next().toStdString().substr(folder.size() + 1));
  return files;
}

// report and export as a person starts them: the program in this process,
// its runs made by the built corvane-batch. Two instances (ft06, 6 x 6, and a
// 3 x 3 one), two setups, two seeds, recorded with their traces.
class ReportExportProgramTest : public WindowTest {
 protected:
  // The order matters: the worker program has to be set before the first Batch call, since that
  // call already makes runs. When the assertion on its status fails, GoogleTest skips the test
  // body, so no test works on a half-made folder.
  void SetUp() override {
    WindowTest::SetUp();
    SetWorkerProgram(CORVANE_BATCH_PROGRAM);
    const Outcome made = Batch(Made("traced", {"--record-trace"}));
    ASSERT_EQ(made.status, 0) << made.err;
    // Planned from the very arguments the runs were made with. Were the two lists to differ,
    // RecordPath could point to records that do not exist.
    plan_ = PlanOfExperiment(CommandLineExperiment(Made("traced", {"--record-trace"})));
  }

  std::string Path(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }

  // Two instances x two populations x two runs make 8 runs, with seeds 1 and 2. The same `out` and
  // `more` must go to Batch and to CommandLineExperiment when a test wants the plan of the runs it
  // made.
  std::vector<std::string> Made(const std::string& out, const std::vector<std::string>& more) const {
    std::vector<std::string> args = {"--benchmark",   "ft06",   "--instance", Data(), "--population", "10,20",
                                     "--generations", "10",     "--runs",     "2",    "--seed",       "1",
                                     "--out",         Path(out)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  static std::string Data() { return std::string(CORVANE_TEST_DATA) + "/small_instance.txt"; }

  // GoogleTest builds a new fixture for each test, and the folder is deleted with it, so a test
  // may overwrite records without disturbing the others.
  QTemporaryDir folder_;
  // Gives the tests the slots, setup names and record paths of the "traced" runs. It stays empty
  // until SetUp has made them.
  ExperimentPlan plan_;
};

// A folder per setup, in it a meta-data file per instance (numbered from 1
// in the experiment's order) and its raw data, each run's evaluations and
// best those of its record; the experiment's options take their runs only.
TEST_F(ReportExportProgramTest, ExportWritesEachSetupsRunsPerInstanceAsTheirRecordsHoldThem) {
  const Outcome exported = Batch({"export", Path("traced"), "--format", "iohprofiler", "--out", Path("ioh")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  EXPECT_EQ(exported.out,
            "export of 8 runs (2 instances, 2 setups) in IOHprofiler's format: " + Path("ioh") + "\n");
  const struct {
    const char* name;
    // Jobs times machines: 6 x 6 = 36 and 3 x 3 = 9. It appears in the .info header and in the
    // name of the data file.
    int dimension;
  } instances[] = {{"ft06", 36}, {"small_instance", 9}};
  // Collected along the way and compared as a whole after the loops, so a file too many fails the
  // test as well as one missing.
  std::set<std::string> expected;
  for (int setup = 0; setup < 2; ++setup) {
    for (int n = 1; n <= 2; ++n) {
      const auto& instance = instances[n - 1];
      const std::string f = "f" + std::to_string(n), dim = "DIM" + std::to_string(instance.dimension);
      const std::string info =
          SetupNameOf(plan_, setup) + "/IOHprofiler_" + f + "_" + instance.name + ".info";
      const std::string data = "data_" + f + "/IOHprofiler_" + f + "_" + dim + ".dat";
      expected.insert({info, SetupNameOf(plan_, setup) + "/" + data});
      const std::vector<std::string> lines = Lines(FileText(Path("ioh/" + info)));
      // The first line is the header and the third lists the runs, both checked below. It is an
      // assertion that stops the test, because lines[0] and lines[2] would otherwise be read out
      // of range.
      ASSERT_EQ(lines.size(), 3u) << info;
      EXPECT_NE(lines[0].find("funcId = " + std::to_string(n) + ", funcName = '" + instance.name +
                              "', DIM = " + std::to_string(instance.dimension) + ", maximization = 'F'"),
                std::string::npos)
          << lines[0];
      // The expected third line starts with the data file's path, relative to the setup's folder,
      // and grows by ", 1:EVALUATIONS|BEST" for each run in the order of the seeds.
      std::string runs = data;
      for (int repeat = 0; repeat < 2; ++repeat) {
        // Runs are numbered by instance, then setup, then seed: 4 runs per instance and 2 per
        // setup. The second seed of the second setup on small_instance is 1 * 4 + 1 * 2 + 1 = 7,
        // the last of the eight.
        const RunSlot slot = SlotAt(plan_.experiment, (n - 1) * 4 + setup * 2 + repeat);
        const nlohmann::json record = nlohmann::json::parse(FileText(RecordPath(plan_, slot)));
        runs += ", 1:" + std::to_string(record["evaluations_run"].get<std::int64_t>()) + "|" +
                std::to_string(record["best"].get<int>());
      }
      EXPECT_EQ(lines[2], runs);
      const std::string raw = FileText(Path("ioh/" + SetupNameOf(plan_, setup) + "/" + data));
      // Five quoted names have 10 quotation marks, and two runs share the file: 20 in all. A
      // header written once per file would give 10.
      EXPECT_EQ(std::count(raw.begin(), raw.end(), '"'), 2 * 10) << "a header of five names per run";
    }
  }
  EXPECT_EQ(FilesBelow(Path("ioh")), expected);

  // Of the same folder, the runs of one setup on the small instance.
  const Outcome some =
      Batch({"export", Path("traced"), "--format", "iohprofiler", "--out", Path("some"), "--instance", Data(),
             "--population", "20", "--generations", "10", "--runs", "2", "--seed", "1", "--record-trace"});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(some.out,
            "export of 2 runs (1 instance, 1 setup) in IOHprofiler's format: " + Path("some") + "\n");
  // Population 20 is the second setup, hence index 1. The instances are numbered anew within the
  // selection: small_instance is f2 in the whole export and f1 here, where it stands alone.
  EXPECT_EQ(FilesBelow(Path("some")),
            (std::set<std::string>{SetupNameOf(plan_, 1) + "/IOHprofiler_f1_small_instance.info",
                                   SetupNameOf(plan_, 1) + "/data_f1/IOHprofiler_f1_DIM9.dat"}));
}

// Runs measured against the bounds of a file are selected with the same
// --bounds they were made with: its bounds are their experiment's.
TEST_F(ReportExportProgramTest, AnExperimentMadeWithABoundsFileIsSelectedWithIt) {
  {
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before Batch reads it.
    std::ofstream(Path("bounds.tsv")) << "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus\n"
                                         "la01\t10\t5\t600\t700\topen\n";
  }
  // --bounds and its path must stay the last two arguments, because the loop below leaves them out
  // by cutting two from the end.
  const std::vector<std::string> made = {
      "--instance", "la01",     "--generations",   "5", "--runs", "2", "--seed",
      "1",          "--bounds", Path("bounds.tsv")};
  std::vector<std::string> args = made;
  args.insert(args.end(), {"--out", Path("bounded")});
  ASSERT_EQ(Batch(args).status, 0);
  for (const bool with_bounds : {true, false}) {
    // Both rounds are refused with status 2, so it is the message that tells them apart: with the
    // bounds the runs are found and lack traces, without them no run matches at all.
    args = {"export", Path("bounded"), "--format", "iohprofiler", "--out", Path("bounded-ioh")};
    // Without the file la01 has the bounds it carries, not 600 and 700. That makes it another
    // experiment, and none of its runs are in this folder.
    args.insert(args.end(), made.begin(), made.end() - (with_bounds ? 0 : 2));
    // The runs were made without this option and are matched all the same, so it plays no part in
    // selecting them.
    args.push_back("--record-trace");
    const Outcome exported = Batch(args);
    if (with_bounds) {
      EXPECT_EQ(exported.status, 2) << exported.err;  // made without traces, but taken
      EXPECT_NE(exported.err.find("2 of 2 runs carry no trace"), std::string::npos) << exported.err;
    } else {
      EXPECT_EQ(exported.status, 2);
      EXPECT_NE(exported.err.find("no run of the experiment given is recorded here"), std::string::npos)
          << exported.err;
    }
  }
  // With no problem named there is no experiment the bounds could belong to, so the option is
  // refused instead of being ignored.
  const Outcome alone = Batch({"export", Path("bounded"), "--format", "iohprofiler", "--out", Path("x"),
                               "--bounds", Path("bounds.tsv")});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("export: --bounds names runs of an experiment; give its problems too"),
            std::string::npos)
      << alone.err;
}

TEST_F(ReportExportProgramTest, AFailedRunIsLeftOutOfTheExportAndTold) {
  // 5 = 1 * 4 + 0 * 2 + 1 in the numbering by instance, setup and seed.
  const RunSlot slot = SlotAt(plan_.experiment, 5);  // small_instance, the first setup, seed 2
  // Replaces the good record that SetUp made at the same path, which leaves seven runs with a
  // result.
  WriteRunRecord(RecordPath(plan_, slot),
                 FailedRecord(plan_, slot, "2026-01-01T00:00:00Z", "worker ended by signal 9"));
  const Outcome exported = Batch({"export", Path("traced"), "--format", "iohprofiler", "--out", Path("ioh")});
  // A failed run does not fail the export: the status stays 0, standard output counts the runs
  // exported, and the one left out is told on standard error.
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out,
            "export of 7 runs (2 instances, 2 setups) in IOHprofiler's format: " + Path("ioh") + "\n");
  EXPECT_EQ(exported.err, "corvane-batch export: 1 failed run left out: it has no result\n");
  const std::vector<std::string> lines =
      Lines(FileText(Path("ioh/" + SetupNameOf(plan_, 0) + "/IOHprofiler_f2_small_instance.info")));
  ASSERT_EQ(lines.size(), 3u);
  // Each run in this line has one '|' between its evaluations and its best, so a single one means
  // that only the run of seed 1 is left.
  EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), '|'), 1) << lines[2];
}

// The command lines refused, each with its message and status, nothing
// written; report and export take the experiment's options alike.
TEST_F(ReportExportProgramTest, RefusedCommandLinesAndRunsSayWhyWithTheirStatus) {
  ASSERT_EQ(Batch(Made("untraced", {})).status, 0);
  ASSERT_EQ(Batch({"merge", Path("traced"), "--csv", Path("merged.csv")}).status, 0);
  // Recorded with traces, so that the later refusal comes from the failure and not from a missing
  // trace.
  const std::vector<std::string> failed_run = {"--benchmark",    "ft06",  "--generations", "5", "--seed", "3",
                                               "--record-trace", "--out", Path("failed")};
  ASSERT_EQ(Batch(failed_run).status, 0);
  // Takes the same arguments as the run just made, so that slot 0 leads to its record, which is
  // then overwritten with a failed one.
  const ExperimentPlan failed_plan = PlanOfExperiment(CommandLineExperiment(failed_run));
  WriteRunRecord(RecordPath(failed_plan, SlotAt(failed_plan.experiment, 0)),
                 FailedRecord(failed_plan, SlotAt(failed_plan.experiment, 0), "2026-01-01T00:00:00Z",
                              "worker ended by signal 9"));
  // All the cases share `out`, and none may create it: the loop checks that it is still absent
  // after each command.
  const std::string traced = Path("traced"), out = Path("out");
  // Ends the messages that start with "corvane-batch: " and then name the command. Those that
  // start with "corvane-batch export: " or "corvane-batch report: " come without this hint.
  const std::string usage = "\nTry 'corvane-batch --help'.\n";
  const ExperimentPlan untraced = PlanOfExperiment(CommandLineExperiment(Made("untraced", {})));
  // The refusal of untraced runs names one record as an example, and it is the one of the first
  // run.
  const std::string untraced_first = RecordPath(untraced, SlotAt(untraced.experiment, 0));
  const struct {
    std::vector<std::string> args;
    int status;
    // The whole of standard error is compared, final newline included, so rewording a message
    // means changing it here too.
    std::string err;
  } cases[] = {
      {{"export", traced, "--out", out},
       2,
       "corvane-batch: export: give the format: --format iohprofiler" + usage},
      {{"export", traced, "--format", "csv", "--out", out},
       2,
       "corvane-batch export: --format must be iohprofiler, not \"csv\"\n"},
      {{"export", traced, "--format", "iohprofiler"},
       2,
       "corvane-batch: export: give the folder of the files: --out OUT_DIR" + usage},
      {{"export", traced, traced, "--format", "iohprofiler", "--out", out},
       2,
       "corvane-batch: export: give one folder of run records" + usage},
      {{"export", Path("untraced"), "--format", "iohprofiler", "--out", out},
       2,
       "corvane-batch export: 8 of 8 runs carry no trace of their generations (e.g. " + untraced_first +
           "); IOHprofiler's format needs each run's progress: record the runs with --record-trace (a merged "
           "CSV never holds traces)\n"},
      {{"export", Path("failed"), "--format", "iohprofiler", "--out", out},
       2,
       "corvane-batch export: every run failed: nothing to export\n"},
      {{"export", Path("merged.csv"), "--format", "iohprofiler", "--out", out, "--benchmark", "ft06",
        "--seed", "1"},
       2,
       "corvane-batch export: the experiment's options take its runs from a folder of records, which hold "
       "their traces; a merged CSV holds none\n"},
      {{"report", Path("merged.csv"), "--out", out, "--benchmark", "ft06", "--seed", "1"},
       2,
       "corvane-batch report: the experiment's options take its runs from a folder of records; merge them "
       "with the experiment (corvane-batch merge) to make its CSV\n"},
      {{"export", traced, "--format", "iohprofiler", "--out", out, "--benchmark", "ft06", "--runs", "2"},
       2,
       "corvane-batch: export: the experiment needs its --seed" + usage},
      {{"report", traced, "--out", out, "--benchmark", "ft06"},
       2,
       "corvane-batch: report: the experiment needs its --seed" + usage},
      {{"report", traced, "--out", out, "--population", "10"},
       2,
       "corvane-batch: report: --population names runs of an experiment; give its problems too (--benchmark, "
       "--instance or --file)" +
           usage},
      {{"export", traced, "--format", "iohprofiler", "--out", out, "--seed", "1", "--stagnation", "5"},
       2,
       "corvane-batch: export: --seed names runs of an experiment; give its problems too (--benchmark, "
       "--instance or --file)" +
           usage},
      {{"report", traced, "--out", out, "--benchmark", "ft06", "--seed", "1", "--stagnation", "5"},
       2,
       "corvane-batch report: " + traced + ": no run of the experiment given is recorded here\n"},
      {{"report", traced, "--out", out, "--figure-format", "pdf"},
       2,
       "corvane-batch report: --figure-format needs svg or png too: the page shows them, not \"pdf\"\n"},
      {{"report", traced, "--out", out, "--reference", Path("none.csv")},
       2,
       "corvane-batch report: " + Path("none.csv") + ": cannot be read (No such file or directory)\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status) << c.args[0] << " " << c.err;
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.err;
  }

  // A folder that cannot be made: status 1.
  std::ofstream(out) << "a file";
  // A plain file now stands where the folder should go. This has to come after the loop, which
  // requires that nothing exists at that path.
  const Outcome unwritable = Batch({"export", traced, "--format", "iohprofiler", "--out", out});
  EXPECT_EQ(unwritable.status, 1);
  // rfind from position 0 asks whether the text starts with the prefix. What follows the prefix is
  // not pinned down.
  EXPECT_EQ(unwritable.err.rfind("corvane-batch export: ", 0), 0u) << unwritable.err;
  EXPECT_EQ(unwritable.out, "");
}

// The report's files in the formats asked for, the outside references beside
// the runs.
TEST_F(ReportExportProgramTest, TheReportTakesItsFigureFormatsAndReferencesFromTheCommandLine) {
  // Both instances get a reference value, under different names, so that each can be looked for in
  // the report's own table afterwards.
  std::ofstream(Path("refs.csv")) << "instance,value,name\nft06,55,optimum\nsmall_instance,11,by hand\n";
  const Outcome report = Batch({"report", Path("traced"), "--out", Path("report"), "--figure-format",
                                "pdf,png", "--reference", Path("refs.csv")});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out, "report of 8 runs (2 instances, 2 setups): " + Path("report") + "/index.html\n");
  // The figures' names without their endings, one set per format. Equal sets mean that each figure
  // was written in both.
  std::set<std::string> pdf, png;
  for (const std::string& file : FilesBelow(Path("report/plots"))) {
    const std::string stem = file.substr(0, file.rfind('.'));
    if (file.ends_with(".pdf")) {
      pdf.insert(stem);
    } else {
      EXPECT_TRUE(file.ends_with(".png")) << file;
      png.insert(stem);
    }
  }
  // Two empty sets would be equal too, so the comparison below needs at least one figure to mean
  // anything.
  EXPECT_FALSE(pdf.empty());
  EXPECT_EQ(pdf, png);
  EXPECT_TRUE(pdf.contains("ft06-best-schedule-1")) << "the best schedules in the same formats";
  const std::string references = FileText(Path("report/references.csv"));
  EXPECT_NE(references.find("optimum"), std::string::npos) << references;
  EXPECT_NE(references.find("by hand"), std::string::npos) << references;
}

}  // namespace
