/*
 * Writes small TOML files into a temporary folder, reads them with ReadExperimentFile and checks
 * the Experiment that results or the text of the UsageError. Valid files are compared field by
 * field, including the defaults for keys they leave out and the paths taken from the file's own
 * folder. Refused files go through Refusal, which cuts the file's path from the message so that
 * the expected texts can start at the line number.
 */
#include "batch/experiment/experiment_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "batch/vocabulary/usage_error.h"
#include "support/batch_in_process.h"

namespace {

class ExperimentFileTest : public ::testing::Test {
 protected:
  // A second call with the same name overwrites the first file, which lets one test go through
  // many texts. The temporary stream is closed when its statement ends, so the file is complete
  // before its path is returned.
  std::string Write(const std::string& text, const char* name = "experiment.toml") {
    std::string path = folder_.filePath(name).toStdString();
    std::ofstream(path) << text;
    return path;
  }
  std::string Folder() const { return folder_.path().toStdString(); }

  // The message the file is refused with.
  std::string Refusal(const std::string& text) {
    // The path is needed after the exception too: the message starts with it, and cutting off its
    // length leaves ":3: ..." when a line is at fault, or ": ..." when something is missing from
    // the file as a whole.
    const std::string path = Write(text);
    try {
      ReadExperimentFile(path);
    } catch (const UsageError& e) {
      return std::string(e.what()).substr(path.size());
    }
    // Equals none of the expected messages, so a file accepted by mistake fails the comparison and
    // says why.
    return "(accepted)";
  }

  QTemporaryDir folder_;
};

TEST_F(ExperimentFileTest, AFileDefinesTheWholeExperiment) {
  // Has to exist before the experiment file is read, since a path is looked up in that file's
  // folder. "ta01" and "own.dat" are not there and stay as written.
  std::ofstream(Folder() + "/la01.txt") << "1 1\n0 5\n";
  const Experiment e = ReadExperimentFile(Write(R"(
# two instances of each kind, in another order than they run
instance = ["la01.txt", "ta01"]
benchmark = ["ft06", "ft10"]
file = "own.dat"
seed = 7
runs = 5
out = "results"
record_trace = true
[setup]
population = [50, 200]
crossover = ["0.60", 0.8]
mutation = 1e-2
selection = ["roulette", "tournament"]
tournament = 5
[budgets]
target = "ub"
stagnation = 30
max_evaluations = 100000
time_limit = 1.5
)"));
  // Stops the test when the number is wrong, as the loop below reads five entries by index.
  ASSERT_EQ(e.instances.size(), 5u);
  // The instances come out by kind, benchmarks first, then instances, then files, although the
  // text names `instance` before `benchmark`. Within a kind the order of the text is kept.
  const std::pair<ProblemSource, std::string> instances[] = {
      {ProblemSource::Benchmark, "ft06"},
      {ProblemSource::Benchmark, "ft10"},
      // A path from the file's folder when it is there, else as written.
      {ProblemSource::Instance, Folder() + "/la01.txt"},
      {ProblemSource::Instance, "ta01"},
      {ProblemSource::File, "own.dat"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(e.instances[i].source, instances[i].first) << i;
    EXPECT_EQ(e.instances[i].text, instances[i].second) << i;
  }
  EXPECT_EQ(e.first_seed, 7);
  EXPECT_EQ(e.runs, 5);
  EXPECT_EQ(e.out_dir, Folder() + "/results");
  EXPECT_TRUE(e.record_trace);
  const auto& texts = e.lists.texts;
  EXPECT_EQ(texts[kPopulationOption], (std::vector<std::string>{"50", "200"}));
  // A string is the text as written, a number its shortest text.
  EXPECT_EQ(texts[kCrossoverOption], (std::vector<std::string>{"0.60", "0.8"}));
  // 1e-2 in the file is a number, so it is held as its shortest text, 0.01, and not as it was
  // typed.
  EXPECT_EQ(texts[kMutationOption], (std::vector<std::string>{"0.01"}));
  // The file does not give it, so the default stands. Generations and elite are the two options
  // left out, and theirs are the two false flags below.
  EXPECT_EQ(texts[kGenerationsOption], (std::vector<std::string>{"200"}));
  EXPECT_EQ(texts[kSelectionOption], (std::vector<std::string>{"roulette", "tournament"}));
  // The options the file gives, and only those.
  EXPECT_EQ(e.lists.given, (std::array<bool, kSetupOptionCount>{true, false, true, true, false, true, true}));
  EXPECT_EQ(texts[kTournamentOption], (std::vector<std::string>{"5"}));
  // "ub" is kept as a kind of bound, not as a number: the value depends on the instance and is
  // filled in later from its bounds.
  EXPECT_EQ(e.budgets.target_bound, TargetBound::Upper);
  EXPECT_EQ(e.budgets.stagnation, 30);
  EXPECT_EQ(e.budgets.max_evaluations, 100000);
  EXPECT_EQ(e.budgets.time_limit, 1.5);
}

TEST_F(ExperimentFileTest, TheBoundsOfAProblemOfOnesOwnAreTheOptionsBounds) {
  const Experiment e =
      ReadExperimentFile(Write("file = \"own.dat\"\nseed = 1\nlower_bound = 900\nupper_bound = 950\n"));
  EXPECT_EQ(e.lower_bound, 900);
  EXPECT_EQ(e.upper_bound, 950);
  // The command line takes the same two bounds, under the options that match the keys.
  EXPECT_EQ(CommandLineExperiment(
                {"--file", "own.dat", "--seed", "1", "--lower-bound", "900", "--upper-bound", "950"})
                .upper_bound,
            950);
  // The experiment's own bounds reach the instance at index 0. Since 900 and 950 leave a gap, the
  // problem does not count as closed.
  const ProblemBounds bounds = BoundsOf(e, 0);
  EXPECT_EQ(bounds.lower, 900);
  EXPECT_EQ(bounds.upper, 950);
  EXPECT_EQ(bounds.closed, false);
}

TEST_F(ExperimentFileTest, TheOutputFolderIsTakenFromTheFilesFolder) {
  // A relative folder is joined to the folder of the experiment file, not to the working
  // directory, while an absolute one is kept as it is.
  EXPECT_EQ(ReadExperimentFile(Write("benchmark = \"ft06\"\nseed = 1\nout = \"results\"\n")).out_dir,
            Folder() + "/results");
  EXPECT_EQ(ReadExperimentFile(Write("benchmark = \"ft06\"\nseed = 1\nout = \"/tmp/results\"\n")).out_dir,
            "/tmp/results");
}

TEST_F(ExperimentFileTest, WhatIsNotAnExperimentIsRefusedSayingWhere) {
  const struct {
    const char* text;
    // Lines are counted from 1, so `sed` in the third line gives ":3:". A missing seed or instance
    // belongs to no line, and its message starts with ": ".
    const char* message;
  } cases[] = {
      {"benchmark = \"ft06\"\nseed = 1\nsed = 2\n",
       ":3: unknown key 'sed'; the keys are benchmark, budgets, file, instance, lower_bound, out, "
       "record_trace, runs, seed, setup, upper_bound"},
      {"benchmark = \"ft06\"\nseed = 1\n[setup]\npopulaton = 50\n",
       ":4: unknown key 'populaton' in [setup]; the keys are crossover, elite, generations, mutation, "
       "population, selection, tournament"},
      {"benchmark = \"ft06\"\nseed = 1\n[budgets]\ntarget = 5\ntime = 3\n",
       ":5: unknown key 'time' in [budgets]; the keys are max_evaluations, stagnation, target, time_limit"},
      {"benchmark = \"ft06\"\n",
       ": no seed: an experiment names its first seed, so that it runs the same again"},
      {"seed = 1\n", ": no instance: give benchmark, instance or file"},
      {"benchmark = \"ft99\"\nseed = 1\n", ":1: benchmark is ft06, ft10 or ft20, not 'ft99'"},
      {"benchmark = \"ft07\"\nseed = 1\n",
       ":1: benchmark is ft06, ft10 or ft20, not 'ft07'; did you mean ft06?"},
      {"benchmark = \"ft06\"\nseed = 60000\n", ":2: seed needs a whole number from 0 to 59999, not '60000'"},
      {"benchmark = \"ft06\"\nseed = 1.5\n", ":2: seed needs a whole number from 0 to 59999, not '1.5'"},
      {"benchmark = \"ft06\"\nseed = \"one\"\n", ":2: seed needs a whole number from 0 to 59999, not 'one'"},
      {"benchmark = \"ft06\"\nseed = true\n", ":2: seed needs a whole number from 0 to 59999"},
      {"benchmark = \"ft06\"\nseed = 1\nruns = 0\n",
       ":3: runs needs a whole number from 1 to 60000, not '0'"},
      {"benchmark = \"ft06\"\nseed = 1\nrecord_trace = 1\n", ":3: record_trace is true or false"},
      {"benchmark = \"ft06\"\nseed = 1\nsetup = 5\n", ":3: setup is a table: [setup]"},
      {"benchmark = \"ft06\"\nseed = 1\n[setup]\npopulation = []\n", ":4: setup.population is an empty list"},
      {"benchmark = \"ft06\"\nseed = 1\n[setup]\nelite = true\n",
       ":4: setup.elite takes a text or a number, or a list of them"},
      {"benchmark = \"ft06\"\nseed = 1\n[setup]\nselection = [\"roulette\", \"best\"]\n",
       ":4: setup.selection is roulette, tournament or random, not 'best'"},
      {"benchmark = \"ft06\"\nseed = 1\n[budgets]\nstagnation = [1, 2]\n",
       ":4: budgets.stagnation takes one value"},
      {"benchmark = \"ft06\"\nseed = 1\n[budgets]\ntarget = \"best\"\n",
       ":4: budgets.target is ub, lb or a makespan from 0 to 2147483647, not 'best'"},
      {"benchmark = \"ft06\"\nseed = 1\nseed = 2\n",
       ":3: Error while parsing key-value pair: cannot redefine existing integer 'seed'"},
      {"benchmark = \"ft06\"\nseed = 1\nupper_bound = 60\n",
       ":3: upper_bound: ft06 carries its best known bounds (lower 55, upper 55); upper_bound is for a "
       "problem "
       "of one's own"},
      {"file = [\"a.dat\", \"b.dat\"]\nseed = 1\nlower_bound = 60\n",
       ":3: lower_bound is the bound of one problem; the experiment has 2 problems"},
      {"file = \"a.dat\"\nseed = 1\nlower_bound = 60\nupper_bound = 50\n",
       ":4: lower_bound 60 is above upper_bound 50"},
      {"file = \"a.dat\"\nseed = 1\nupper_bound = 0\n",
       ":3: upper_bound needs a whole number from 1 to 2147483647, not '0'"},
  };
  // The full text is compared, including the lists of known keys, so a new key in the reader
  // changes the expected messages here.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), c.message) << c.text;
  // A file that does not exist is a UsageError as well. Only its name is looked for in the
  // message, and the rest is left open.
  try {
    ReadExperimentFile(Folder() + "/none.toml");
    ADD_FAILURE();
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("none.toml"), std::string::npos) << e.what();
  }
}

}  // namespace
