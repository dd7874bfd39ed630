/*
 * Converts problems between the standard, Taillard and problem data forms through the batch
 * program, and checks that they stay the same problem. A test writes its input into the fixture's
 * temporary folder, passes arguments to Batch, then reads the written file back, as cells through
 * CellsOf or byte for byte through ReadAll. The later tests run problems instead of converting
 * them, and compare logs, JSON and experiment records across the forms. CellsOf reads a problem
 * data file into the grid of the global Form1, so it needs the window that the fixture's base sets
 * up.
 */
#include <QDirIterator>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch/commands/command_table.h"
#include "batch/experiment/experiment_file.h"
#include "batch/runs/worker_pool.h"
#include "init/problem_cells.h"
#include "init/problem_file.h"
#include "library/bundled_instances.h"
#include "library/instance_forms.h"
#include "platform/text_file.h"
#include "support/batch_in_process.h"
#include "support/window_fixture.h"

namespace {

std::string ReadAll(const std::string& path) {
  // Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
  // string, so the tests that compare two files assert first that both commands succeeded.
  std::ifstream in(path, std::ios::binary);
  // The iterator made from {} is the end of the stream, so the string takes each character, blanks
  // and newlines included.
  return {std::istreambuf_iterator<char>(in), {}};
}

// The program in this process; runs are made by the built corvane-batch.
class InstanceConvertTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetWorkerProgram(CORVANE_BATCH_DRAW_PROGRAM);
  }

  // Only joins the names: neither the file nor a folder in the name is created. The test of failed
  // conversions relies on this for its path into a folder that does not exist.
  std::string Path(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }
  std::string WriteFile(const std::string& name, const std::string& text) const {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned and a command can read it at once. An existing file of that name
    // is replaced.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  // Each test has its own fixture object and so its own folder, removed with its files afterwards;
  // names can therefore repeat between tests.
  QTemporaryDir folder_;
};

// The pairs of the problem the file gives, read as its form is read: the
// window's reader for a problem data file.
std::vector<std::string> CellsOf(const std::string& path, const std::string& form, int& jobs, int& machines) {
  // Filled job by job, and within a job in the order of its operations, which is the order the
  // expected lists are built in.
  std::vector<std::string> cells;
  if (form == "dat") {
    TTextFile file;
    // A failed read returns before jobs and machines are set, so the caller's zeros remain and its
    // size checks fail along with the cells.
    if (!file.Open(path) || !ReadProblemFile(file, *Form1->StringGrid2)) return {};
    const TStringGrid& grid = *Form1->StringGrid2;
    jobs = grid.RowCount();
    machines = grid.ColCount();
    // Cell takes the column first: the operation k is the column and the job j the row.
    for (int j = 0; j < jobs; ++j)
      for (int k = 0; k < machines; ++k) cells.push_back(grid.Cell(k, j));
    return cells;
  }
  // The reader is not told the form; it finds it from the text, and the next check compares its
  // finding with the form that was asked for. The limit is the one the bundled instances are read
  // with, so the largest of them can be read back too.
  const InstanceFile file = ReadInstanceFile(path, kLargestBundledCount);
  EXPECT_EQ(InstanceFormName(file.form), form) << path;
  // Takes the first instance alone, so the file must hold at least one; a converted file holds a
  // single problem.
  const LoadedProblem& problem = file.instances.front().problem;
  jobs = problem.jobs;
  machines = problem.machines;
  // The same cell text is used for the expected pairs, so machine and time are compared together
  // as one string.
  for (const BenchmarkPair& pair : problem.pairs) cells.push_back(ProblemCellText(pair.Machine, pair.Time));
  return cells;
}

TEST_F(InstanceConvertTest, EveryBundledInstanceReadsBackFromEveryFormAsItself) {
  for (const BundledInstance& instance : BundledInstances()) {
    // The expected cells come straight from the library, without the convert command, so an error
    // made in writing cannot appear on both sides.
    const LoadedProblem problem = ReadBundledInstance(instance, kLargestBundledCount);
    std::vector<std::string> expected;
    for (const BenchmarkPair& pair : problem.pairs)
      expected.push_back(ProblemCellText(pair.Machine, pair.Time));
    for (const std::string form : {"standard", "taillard", "dat"}) {
      // The name joins instance and form, as in ft06.standard, so a file left by an earlier round
      // cannot be read in place of this one.
      const std::string path = Path(std::string(instance.name) + "." + form);
      const Outcome outcome = Batch({"convert", "--instance", instance.name, "--to", form, "--out", path});
      ASSERT_EQ(outcome.status, 0) << instance.name << " " << form << ": " << outcome.err;
      // A successful conversion prints nothing on either stream; joining them checks both at once.
      EXPECT_EQ(outcome.out + outcome.err, "");
      int jobs = 0, machines = 0;
      EXPECT_EQ(CellsOf(path, form, jobs, machines), expected) << instance.name << " " << form;
      EXPECT_EQ(jobs, instance.jobs) << instance.name << " " << form;
      EXPECT_EQ(machines, instance.machines) << instance.name << " " << form;
    }
  }
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(InstanceConvertTest, TheProblemDataFileIsTheOneWriteProblemFileWrites) {
  // In the Taillard form the rows of times come first, then the rows of machines, numbered from 1.
  // Job 0 has times 5 4 3 on machines 2 1 3, so its pairs counted from 0 are (1,5), (0,4), (2,3).
  const std::string taillard = WriteFile("small.tai", "2 3\n5 4 3\n2 7 1\n2 1 3\n3 1 2\n");
  const std::vector<std::vector<std::string>> problems = {{"--benchmark", "ft10"},
                                                          {"--instance", "la01"},
                                                          {"--instance", taillard},
                                                          {"--instance", "tai_1000_10_1"}};
  for (const std::vector<std::string>& problem : problems) {
    std::vector<std::string> convert = {"convert", "--to", "dat", "--out", Path("converted.dat")};
    // The problem goes after the word convert, which must stay first; the writing command below
    // has no such word, so there the problem goes at the very front.
    convert.insert(convert.begin() + 1, problem.begin(), problem.end());
    std::vector<std::string> write = {"--write-problem-file", Path("written.dat")};
    write.insert(write.begin(), problem.begin(), problem.end());
    // Both output names are reused for each problem, so both statuses must be 0 before the files
    // are compared; otherwise files of the previous problem could be.
    ASSERT_EQ(Batch(convert).status, 0) << problem[1];
    ASSERT_EQ(Batch(write).status, 0) << problem[1];
    EXPECT_EQ(ReadAll(Path("converted.dat")), ReadAll(Path("written.dat"))) << problem[1];
  }
  // A built-in benchmark converts as its bundled instance of the same name.
  ASSERT_EQ(Batch({"convert", "--benchmark", "ft06", "--to", "standard", "--out", Path("a")}).status, 0);
  // The output names have no extension: the form written is chosen by --to, not by the file's
  // name.
  ASSERT_EQ(Batch({"convert", "--instance", "ft06", "--to", "standard", "--out", Path("b")}).status, 0);
  EXPECT_EQ(ReadAll(Path("a")), ReadAll(Path("b")));
}

// The standard and the Taillard form open with a comment line of the
// problem's name, size and bounds, which the readers pass over (the test
// above reads every form back); the problem data file holds its rows alone.
TEST_F(InstanceConvertTest, AConvertedInstanceSaysWhatItIsOnItsFirstLine) {
  // Equal bounds are called closed, as 666 to 666, and differing ones open, as 6460 to 6621. A
  // file given by path is named without its folder and extension. The dat case expects its first
  // row instead of a heading: machine 1 for 21, machine 0 for 53, and so on through five pairs.
  const struct {
    std::vector<std::string> problem;
    std::string form, heading;
  } cases[] = {
      {{"--instance", "la01"},
       "standard",
       "# la01: 10 jobs x 5 machines, makespan bounds 666 to 666 (closed: the optimum)"},
      {{"--instance", "dmu80"},
       "taillard",
       "# dmu80: 50 jobs x 20 machines, makespan bounds 6460 to 6621 (open)"},
      {{"--benchmark", "ft10"},
       "taillard",
       "# ft10: 10 jobs x 10 machines, makespan bounds 930 to 930 (closed: the optimum)"},
      {{"--instance", "tai_10_10_1"},
       "standard",
       "# tai_10_10_1: 10 jobs x 10 machines, makespan bounds 8219 to 8219 (closed: the optimum)"},
      {{"--instance", std::string(CORVANE_TEST_DATA) + "/small_instance.txt"},
       "standard",
       "# small_instance: 3 jobs x 3 machines, no known bounds"},
      {{"--instance", "la01"}, "dat", "[1,21,0,53,4,95,3,55,2,34,]"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> convert = {"convert", "--to", c.form, "--out", Path("converted")};
    convert.insert(convert.begin() + 1, c.problem.begin(), c.problem.end());
    ASSERT_EQ(Batch(convert).status, 0) << c.heading;
    const std::string text = ReadAll(Path("converted"));
    // Without a newline, find returns npos and substr gives the whole text, so a file of one
    // unended line is still compared.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.heading);
  }
}

TEST_F(InstanceConvertTest, AConversionThatCannotBeMadeWritesNothing) {
  // This file exists beforehand and is the --out of most cases below, so a command that opened its
  // output before checking its arguments would empty it.
  const std::string kept = WriteFile("kept.txt", "as it was\n");
  const std::string bad = WriteFile("bad.txt", "2 2\n1 2\n3 4\n1 2\n3 1\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"convert", "--instance", "la01", "--out", kept},
       2,
       "corvane-batch: convert: give the form to write: --to standard|taillard|dat\nTry 'corvane-batch "
       "--help'.\n"},
      {{"convert", "--instance", "la01", "--to", "json", "--out", kept},
       2,
       "corvane-batch: --to is standard, taillard or dat, not 'json'\nTry 'corvane-batch --help'.\n"},
      {{"convert", "--instance", "la01", "--to", "dat"},
       2,
       "corvane-batch: convert: give the file to write: --out FILE\nTry 'corvane-batch --help'.\n"},
      {{"convert", "--instance", "la01", "--benchmark", "ft06", "--to", "dat", "--out", kept},
       2,
       "corvane-batch: convert: give the problem once: --instance NAME|PATH or --benchmark NAME\n"
       "Try 'corvane-batch --help'.\n"},
      {{"convert", "--benchmark", "ft99", "--to", "dat", "--out", kept},
       2,
       "corvane-batch: --benchmark is ft06, ft10 or ft20, not 'ft99'\nTry 'corvane-batch --help'.\n"},
      {{"convert", "--instance", bad, "--to", "standard", "--out", kept},
       2,
       "corvane-batch: convert: --instance: " + bad +
           ":5: machine 3 of job 1 is not one of 1 ... 2 (the Taillard form numbers machines from 1)\n"},
      {{"convert", "--instance", "la99", "--to", "standard", "--out", kept},
       2,
       "corvane-batch: convert: --instance: no file or bundled instance named 'la99'; did you mean la09? "
       "(corvane-batch --list-instances lists the bundled ones)\n"},
      {{"convert", "--instance", "la01", "--to", "standard", "--out", Path("no/such/folder/la01.txt")},
       1,
       "corvane-batch: convert: --out: "},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    // Compares only as many characters as expected, since the last case gives just the start of
    // its message.
    EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_EQ(ReadAll(kept), "as it was\n");
}

// A problem in the Taillard form, and as an instance of a collection, runs
// as the same problem in the standard form does; --json and the records say
// the form.
TEST_F(InstanceConvertTest, EachFormRunsAsTheSameProblemInTheStandardForm) {
  // Pairs of machine and time, machines from 0. Job 1 is 2 2 0 7 1 1: machine 2 for 2, machine 0
  // for 7, machine 1 for 1. The Taillard text below says the same with times 2 7 1 and machines 3
  // 1 2.
  const std::string standard = WriteFile("small.txt", "3 3\n0 5 1 4 2 3\n2 2 0 7 1 1\n1 6 2 2 0 9\n");
  const std::string taillard =
      WriteFile("taillard.txt",
                "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound\n"
                "3 3 1 2 20 10\nTimes\n5 4 3\n2 7 1\n6 2 9\nMachines\n1 2 3\n3 1 2\n2 3 1\n");
  // The collection puts a different problem first and embeds the standard text second, so #small
  // must really select by name.
  const std::string collection = WriteFile(
      "many.txt", "instance other\nanother\n+++\n1 1\n0 5\n+++\ninstance small\nthe small one\n+++\n" +
                      ReadAll(standard) + "+++\n");
  // The seed is fixed so that two runs of the same problem can print identical logs.
  const std::vector<std::string> run = {"--generations", "30", "--population", "12", "--seed", "321"};
  auto with = [&](const std::string& instance, std::vector<std::string> more) {
    std::vector<std::string> args = {"--instance", instance};
    args.insert(args.end(), run.begin(), run.end());
    args.insert(args.end(), more.begin(), more.end());
    return Batch(args);
  };
  const Outcome log = with(standard, {});
  ASSERT_EQ(log.status, 0) << log.err;
  for (const std::string& instance : {taillard, collection + "#small"}) {
    const Outcome same = with(instance, {});
    EXPECT_EQ(same.status, 0) << same.err;
    // The whole log is compared, so it must not depend on the path or form the problem came from.
    EXPECT_EQ(same.out, log.out) << instance;
  }
  // Each entry pairs the expected form with the suffix added to the path at the same index in
  // paths; the two arrays must keep the same order.
  const char* const forms[][2] = {{"standard", ""}, {"taillard", ""}, {"or-library", "#small"}};
  const std::string paths[] = {standard, taillard, collection};
  for (int i = 0; i < 3; ++i) {
    const Outcome json = with(paths[i] + forms[i][1], {"--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // A missing key gives null here, which fails the comparison instead of throwing.
    EXPECT_EQ(nlohmann::json::parse(json.out)["format"], forms[i][0]);
  }
  // A built-in benchmark's and a problem data file's JSON stay as they were.
  EXPECT_FALSE(nlohmann::json::parse(Batch({"--benchmark", "ft06", "--generations", "2", "--json"}).out)
                   .contains("format"));

  // An experiment over every instance of the collection, and the two others:
  // each record names its instance and form.
  const Outcome experiment = Batch({"--instance", collection + "#*", "--instance", taillard, "--generations",
                                    "5", "--population", "4", "--seed", "1", "--out", Path("runs")});
  ASSERT_EQ(experiment.status, 0) << experiment.err;
  // Keyed by instance name, so several records of one instance would share an entry; the check is
  // on which names occur and with what form.
  std::map<std::string, std::string> formats;
  QDirIterator files(QString::fromStdString(Path("runs")), {"s*.json"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    std::ifstream in(files.next().toStdString());
    const nlohmann::json record = nlohmann::json::parse(in);
    // The record is const, so both keys must be present: reading a missing key of a const object
    // is undefined.
    formats[record["instance"]["name"]] = record["instance"]["format"];
  }
  EXPECT_EQ(formats, (std::map<std::string, std::string>{
                         {"other", "or-library"}, {"small", "or-library"}, {"taillard", "taillard"}}));
  // Given whole, the collection of two is refused with its names.
  const Outcome whole = with(collection, {});
  EXPECT_EQ(whole.status, 2);
  EXPECT_EQ(whole.err, "corvane-batch: --instance: " + collection +
                           " is a collection of 2 instances (other, small): "
                           "choose one with " +
                           collection + "#NAME, or in an experiment every one with " + collection + "#*\n");
}

// FILE#* names every instance of the collection, from the command line and
// from an experiment file (relative to its folder), and a worker's command
// names each with the collection's absolute path.
TEST_F(InstanceConvertTest, AnExperimentTakesEveryInstanceOfACollection) {
  WriteFile("many.txt", "instance a\nfirst\n+++\n1 1\n0 5\n+++\ninstance b\nsecond\n+++\n1 1\n0 6\n");
  WriteFile("plain.txt", "1 1\n0 5\n");
  const std::string many = Path("many.txt");
  const auto texts = [](const Experiment& experiment) {
    std::vector<std::string> instances;
    for (const ExperimentInstance& instance : experiment.instances) instances.push_back(instance.text);
    return instances;
  };
  const std::vector<std::string> expected = {many + "#a", many + "#b"};
  EXPECT_EQ(texts(CommandLineExperiment({"--instance", many + "#*", "--seed", "1", "--out", Path("o")})),
            expected);
  // The path in the file is relative while the expected one is built from the folder's path, so it
  // must be resolved against the experiment file's folder, not the current one.
  WriteFile("experiment.toml", "instance = \"many.txt#*\"\nseed = 1\n");
  EXPECT_EQ(texts(ReadExperimentFile(Path("experiment.toml"))), expected);

  const auto here = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is changed so that the relative path can
  // be found, and put back before the first assertion, since a failed ASSERT returns at once and
  // would leave later tests in this folder.
  std::filesystem::current_path(folder_.path().toStdString());
  Experiment relative;
  relative.instances = {{ProblemSource::Instance, "many.txt#b"}};
  const std::vector<std::string> args = ExperimentArguments(relative);
  const std::string name = InstanceName(relative.instances.front());
  std::filesystem::current_path(here);
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[0], "--instance");
  // Canonical resolves symbolic links, which the temporary folder's path may hold and the current
  // folder's path may not; the file must exist for it.
  EXPECT_EQ(std::filesystem::path(args[1]), std::filesystem::canonical(many).string() + "#b");
  EXPECT_EQ(name, "b");

  const Outcome not_a_collection =
      Batch({"--instance", Path("plain.txt") + "#*", "--seed", "1", "--out", Path("o")});
  EXPECT_EQ(not_a_collection.status, 2);
  EXPECT_EQ(not_a_collection.err, "corvane-batch: --instance: " + Path("plain.txt") +
                                      "#*: " + Path("plain.txt") +
                                      " is in the standard form, not a collection of instances; give " +
                                      Path("plain.txt") + " alone\nTry 'corvane-batch --help'.\n");
}

}  // namespace
