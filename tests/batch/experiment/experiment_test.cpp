/*
 * Checks how an experiment becomes numbered runs and how it is written down again. SetupLists hold
 * one list of texts per option, SetupAt and SlotAt work a setup or a run out from its index, and
 * PlanExperiment joins the experiment with the identities of its instances, refuses what would
 * clash and gives the hash. The remaining tests cover the texts that go in and come out: shards,
 * budgets, bounds files, folder names and the command line that gives the same experiment again.
 * TwoByTwo and Identities are the common starting point, and tests change one thing in a copy of
 * them.
 */
#include "batch/experiment/experiment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "batch/vocabulary/usage_error.h"
#include "engine/run_budget.h"
#include "records/record_folder.h"
#include "support/batch_in_process.h"

namespace {

// Two instances x two populations x three seeds make 12 runs. The path of la01 need not exist,
// because the plans made from this experiment get their identities from Identities.
Experiment TwoByTwo() {
  Experiment experiment;
  experiment.instances = {{ProblemSource::Benchmark, "ft06"}, {ProblemSource::Instance, "a/la01.txt"}};
  experiment.lists.Set(kPopulationOption, {"50", "200"});
  experiment.runs = 3;
  // Two below the end of the seeds, which go from 0 to 59999, so that the third run of a setup has
  // to start again at 0.
  experiment.first_seed = 59998;
  return experiment;
}

// In the order of TwoByTwo's instances, since the two are matched by position. ft06 has its bounds
// and la01 has none, which the refusals of "ub" and "lb" further down rely on. The hashes are
// filler of the right length.
std::vector<InstanceIdentity> Identities() {
  InstanceIdentity ft06{"ft06", std::string(64, 'a'), 6, 6, {55, 55, true}, true, ""};
  InstanceIdentity la01{"la01", std::string(64, 'b'), 10, 5, {}, false, ""};
  return {ft06, la01};
}

TEST(ExperimentTest, SetupsAreEveryCombinationInTheFieldsOrder) {
  SetupLists lists;
  lists.Set(kPopulationOption, {"50", "200"});
  lists.Set(kCrossoverOption, {"0.6", "0.8"});
  lists.Set(kSelectionOption, {"roulette", "tournament"});
  // Two populations x two crossovers x (1 roulette + 2 tournaments) make 12 setups. Counting a
  // tournament size for roulette as well would give 16, with pairs that run the same.
  lists.Set(kTournamentOption, {"2", "5"});
  // Per population and crossover: roulette once (it uses no tournament
  // size), tournament with each size.
  ASSERT_EQ(SetupCount(lists), 12);
  std::vector<std::string> seen;
  for (std::int64_t index = 0; index < SetupCount(lists); ++index) {
    // The last option varies fastest. Index 7 is 1 * 6 + 0 * 3 + 1: the second population, the
    // first crossover and the second of the three selections, so "200/0.6/1/2".
    const ParameterTexts s = SetupAt(lists, index);
    seen.push_back(s.Population + "/" + s.Crossover + "/" + std::to_string(s.Selection) + "/" + s.Tournament);
    // Each setup's texts give its index back.
    std::array<std::string, kSetupOptionCount> texts;
    for (int option = 0; option < kSetupOptionCount; ++option)
      texts[option] = ParameterText(s, SetupOption(option));
    EXPECT_EQ(SetupIndexOf(lists, texts), index);
    // Neither text belongs to a setup. Size 3 is not in the list, and size 5 is, but a roulette
    // setup is held with the first size alone, so roulette with 5 must not be found either.
    texts[kTournamentOption] = s.Selection == kTournamentSelection ? "3" : "5";
    EXPECT_EQ(SetupIndexOf(lists, texts), std::nullopt) << index;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"50/0.6/0/2", "50/0.6/1/2", "50/0.6/1/5", "50/0.8/0/2",
                                            "50/0.8/1/2", "50/0.8/1/5", "200/0.6/0/2", "200/0.6/1/2",
                                            "200/0.6/1/5", "200/0.8/0/2", "200/0.8/1/2", "200/0.8/1/5"}));
  // Options that were never set have one text, their default, and so do not multiply the count.
  EXPECT_EQ(SetupAt(lists, 0).Generations, "200");
  EXPECT_EQ(SetupAt(lists, 0).Elite, "0.03");
}

// A grid is counted, never made: 4 x 10^9 setups are refused by the count
// of runs at once, and the last of 10^12 is made alone.
TEST(ExperimentTest, AGridIsCountedWithoutMakingItsSetups) {
  // The same texts serve all four options. Counting and picking a setup do not ask whether a
  // crossover of 1000 makes sense.
  std::vector<std::string> thousand;
  for (int i = 1; i <= 1000; ++i) thousand.push_back(std::to_string(i));
  Experiment experiment;
  experiment.instances = {{ProblemSource::Benchmark, "ft06"}};
  for (const SetupOption option : {kPopulationOption, kGenerationsOption, kCrossoverOption, kMutationOption})
    experiment.lists.Set(option, thousand);
  // 1000 to the power of 4, which needs 64 bits, as does the index below.
  EXPECT_EQ(SetupCount(experiment.lists), 1000000000000);
  // The last index takes the last text of each list. It is worked out from the index alone, so it
  // costs no more than the first.
  EXPECT_EQ(SetupAt(experiment.lists, 999999999999).Mutation, "1000");
  // Brings the count down to 1000 x 1000 x 1000 x 4, which is still more than the limit on runs.
  experiment.lists.Set(kMutationOption, {"0.01", "0.02", "0.03", "0.04"});
  ASSERT_EQ(SetupCount(experiment.lists), 4000000000);
  try {
    // One instance and one run per setup make as many runs as setups. The refusal has to come
    // before any setup is made, or this test would use up time and memory.
    PlanExperiment(experiment, {Identities().front()});
    ADD_FAILURE();
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the experiment has 4000000000 runs; corvane-batch numbers at most 2147483647");
  }
}

// Records hold the engine's stop reasons by the record format's one table,
// in the engine's order: Python's corvane.run names them as the engine does.
TEST(ExperimentTest, RecordsTakeTheEnginesStopReasonsInItsOrder) {
  // The position in the table is cast to the engine's enum, so a reason put in the middle of one
  // but not of the other shifts the names and fails here.
  for (std::size_t reason = 0; reason < kStopReasons.size(); ++reason)
    EXPECT_STREQ(StopReasonName(StopReason(reason)), kStopReasons[reason]) << reason;
}

TEST(ExperimentTest, SetupNamesAreReadableAndTellEveryTextApart) {
  ParameterTexts setup;
  // The 35 characters can be read as the setup's values, and 8 more hold a hash of its texts,
  // which makes 43.
  EXPECT_EQ(SetupName(setup).substr(0, 35), "p50-g200-c0.6-m0.02-e0.03-roulette-");
  EXPECT_EQ(SetupName(setup).size(), 35u + 8);
  // The tournament size shows in the name only with tournament selection. Here it is the default,
  // 10.
  setup.Selection = kTournamentSelection;
  EXPECT_EQ(SetupName(setup).substr(0, 39), "p50-g200-c0.6-m0.02-e0.03-tournament10-");
  // Texts a name cannot show as they are still give names of their own.
  ParameterTexts spaced, signed_text;
  // A space cannot stand in the name and becomes "_". The hash is taken from the texts themselves,
  // so the three spellings of 50 get three names.
  spaced.Population = " 50";
  signed_text.Population = "+50";
  std::set<std::string> names = {SetupName(ParameterTexts{}), SetupName(spaced), SetupName(signed_text)};
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(SetupName(spaced).substr(0, 4), "p_50");
  // A name as long as a folder's may be, however long the texts; those cut
  // alike are told apart by the hash.
  ParameterTexts zeros, more_zeros;
  // The names are cut to 255 characters: 246 that can be read, a dash and the 8 of the hash. One
  // zero more lies beyond the cut, so it is the hash alone that differs.
  zeros.Population = std::string(300, '0') + "50";
  more_zeros.Population = std::string(301, '0') + "50";
  EXPECT_EQ(SetupName(zeros).size(), 255u);
  EXPECT_EQ(SetupName(zeros).substr(0, 246), SetupName(more_zeros).substr(0, 246));
  EXPECT_NE(SetupName(zeros), SetupName(more_zeros));
  // Slashes and spaces become "_", so a name makes one folder and not a path. Since ".." would
  // mean the parent folder, it gets a "_" in front.
  EXPECT_EQ(FolderName("la/01 x"), "la_01_x");
  EXPECT_EQ(FolderName(".."), "_..");
}

TEST(ExperimentTest, RunsAreNumberedInstancesThenSetupsThenSeeds) {
  const Experiment experiment = TwoByTwo();
  ASSERT_EQ(RunCount(experiment), 2 * 2 * 3);
  // The columns are instance, setup, repeat and seed. The seed is the first one plus the repeat,
  // starting again after 59999: 59998 + 2 gives 0.
  const int expected[][4] = {{0, 0, 0, 59998}, {0, 0, 1, 59999}, {0, 0, 2, 0},     {0, 1, 0, 59998},
                             {0, 1, 1, 59999}, {0, 1, 2, 0},     {1, 0, 0, 59998}, {1, 1, 2, 0}};
  // The first seven in a row show the repeat, the setup and the instance each move on once. Index
  // 11 is the last run: 1 * 6 + 1 * 3 + 2.
  const int indices[] = {0, 1, 2, 3, 4, 5, 6, 11};
  for (int i = 0; i < 8; ++i) {
    const RunSlot slot = SlotAt(experiment, indices[i]);
    EXPECT_EQ(slot.index, indices[i]);
    EXPECT_EQ(slot.instance, expected[i][0]) << indices[i];
    EXPECT_EQ(slot.setup, expected[i][1]) << indices[i];
    EXPECT_EQ(slot.repeat, expected[i][2]) << indices[i];
    EXPECT_EQ(slot.seed, expected[i][3]) << indices[i];
  }
}

TEST(ExperimentTest, ShardsAreReadAsIndexModuloCount) {
  const Shard shard = ParseShard("1/4");
  EXPECT_EQ(shard.index, 1);
  EXPECT_EQ(shard.count, 4);
  // One shard of one is the whole experiment and is allowed.
  EXPECT_EQ(ParseShard("0/1").count, 1);
  // The first three are numbers out of range: an index equal to the count, one below 0, and a
  // count of 0. In the others a part is missing, is no number, or is followed by more text.
  for (const char* bad : {"4/4", "-1/4", "1/0", "1", "1/", "/4", "a/b", "1/4x"}) {
    try {
      ParseShard(bad);
      ADD_FAILURE() << bad;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("--shard is I/N with N at least 1 and I from 0 to N - 1, not '") + bad + "'");
    }
  }
}

TEST(ExperimentTest, BudgetsAreReadFromTheirTextsOrRefusedNamingThem) {
  // The same object is used throughout, so the checks also show that setting one budget leaves the
  // others alone.
  Budgets budgets;
  SetBudget(budgets, Budget::Target, "--target", "930");
  // A space in front of the number is accepted and not kept: the arguments below say "40".
  SetBudget(budgets, Budget::Stagnation, "--stagnation", " 40");
  // More than 32 bits can hold, as the count of evaluations is a 64-bit number.
  SetBudget(budgets, Budget::MaxEvaluations, "--max-evaluations", "10000000000");
  SetBudget(budgets, Budget::TimeLimit, "--time-limit", "2.5");
  EXPECT_EQ(budgets.target, 930);
  EXPECT_EQ(budgets.stagnation, 40);
  EXPECT_EQ(budgets.max_evaluations, 10000000000LL);
  EXPECT_EQ(budgets.time_limit, 2.5);
  // A word and a number exclude each other: "ub" clears the 930 set before, and the 930 set
  // further down clears the word again. Were both kept, it would be unclear which one ends the
  // run.
  SetBudget(budgets, Budget::Target, "--target", "ub");
  EXPECT_EQ(budgets.target_bound, TargetBound::Upper);
  EXPECT_FALSE(budgets.target);
  SetBudget(budgets, Budget::Target, "--target", " lb");
  EXPECT_EQ(budgets.target_bound, TargetBound::Lower);
  // The arguments come in a fixed order, target first, whatever the order in which they were set.
  // The target was last given as " lb" and is written without its space.
  EXPECT_EQ(BudgetArguments(budgets),
            (std::vector<std::string>{"--target", "lb", "--stagnation", "40", "--max-evaluations",
                                      "10000000000", "--time-limit", "2.5"}));
  SetBudget(budgets, Budget::Target, "--target", "930");
  EXPECT_EQ(budgets.target_bound, TargetBound::None);

  const struct {
    Budget budget;
    // The name by which the message calls the budget. It is passed in, so the command line and an
    // experiment file share the reader and each names its own key.
    const char* option;
    // The number of evaluations takes whole digits and no exponent, so "1e6" is refused. Infinity
    // is above 0 and refused too, as it would set no limit.
    const char* text;
    const char* message;
  } refused[] = {
      {Budget::Target, "--target", "best",
       "--target is ub, lb or a makespan from 0 to 2147483647, not 'best'"},
      {Budget::Target, "--target", "-1", "--target is ub, lb or a makespan from 0 to 2147483647, not '-1'"},
      {Budget::Stagnation, "--stagnation", "0",
       "--stagnation needs a whole number from 1 to 2147483647, not '0'"},
      {Budget::MaxEvaluations, "--max-evaluations", "1e6",
       "--max-evaluations needs a whole number from 1 to 9223372036854775807, not '1e6'"},
      {Budget::TimeLimit, "--time-limit", "0", "--time-limit needs a number of seconds above 0, not '0'"},
      {Budget::TimeLimit, "budgets.time_limit", "inf",
       "budgets.time_limit needs a number of seconds above 0, not 'inf'"},
  };
  for (const auto& r : refused) {
    try {
      SetBudget(budgets, r.budget, r.option, r.text);
      ADD_FAILURE() << r.text;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

TEST(ExperimentTest, TheHashCoversTheDefinitionAndNothingElse) {
  const std::string hash = PlanExperiment(TwoByTwo(), Identities()).hash;
  // Sixteen lower-case hexadecimal digits, which stand for 64 bits.
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Where the records go and whether they hold traces is no part of it.
  Experiment elsewhere = TwoByTwo();
  elsewhere.out_dir = "elsewhere";
  elsewhere.record_trace = true;
  EXPECT_EQ(PlanExperiment(elsewhere, Identities()).hash, hash);

  // Each entry is the plan of TwoByTwo with one part changed, named for the failure message. All
  // are compared with the first hash in one loop at the end.
  std::vector<std::pair<const char*, ExperimentPlan>> changed;
  Experiment runs = TwoByTwo();
  runs.runs = 4;
  changed.push_back({"runs", PlanExperiment(runs, Identities())});
  Experiment seed = TwoByTwo();
  seed.first_seed = 1;
  changed.push_back({"seed", PlanExperiment(seed, Identities())});
  Experiment setups = TwoByTwo();
  setups.lists.Set(kMutationOption, {"0.05"});
  changed.push_back({"setups", PlanExperiment(setups, Identities())});
  Experiment budget = TwoByTwo();
  budget.budgets.stagnation = 10;
  changed.push_back({"budgets", PlanExperiment(budget, Identities())});
  // The target bounds: each other's too.
  for (const TargetBound bound : {TargetBound::Upper, TargetBound::Lower}) {
    Experiment target = TwoByTwo();
    target.budgets.target_bound = bound;
    std::vector<InstanceIdentity> bounded = Identities();
    // la01 needs bounds here, or PlanExperiment would refuse a target taken from them.
    bounded[1].bounds = {600, 700, false};
    changed.push_back({TargetBoundWord(bound), PlanExperiment(target, bounded)});
  }
  // The last two entries are the upper and the lower target, so this has to stand before anything
  // else is added. Both were planned with the same bounds, which shows that the kind of target
  // counts in itself.
  EXPECT_NE(changed[changed.size() - 2].second.hash, changed.back().second.hash);
  std::vector<InstanceIdentity> data = Identities();
  // Same name and size, other content: the data's hash is part of the definition.
  data[1].sha256 = std::string(64, 'c');
  changed.push_back({"data", PlanExperiment(TwoByTwo(), data)});
  std::vector<InstanceIdentity> stop = Identities();
  // Whether a run ends on reaching the optimum changes what it does, so it changes the hash.
  stop[0].optimum_stop = false;
  changed.push_back({"optimum stop", PlanExperiment(TwoByTwo(), stop)});
  std::vector<InstanceIdentity> replaced = Identities();
  // A lower bound of 54 in place of 55, marked as replacing what the instance carries.
  replaced[0].bounds = {54, 55, false, "/data/bks.json", "", "", "/data/bks.json", true};
  changed.push_back({"bounds a file replaces", PlanExperiment(TwoByTwo(), replaced)});
  for (const auto& [what, plan] : changed) EXPECT_NE(plan.hash, hash) << what;
  // Bounds of the same values from elsewhere, and the trivial lower bound,
  // which the data gives, change nothing.
  std::vector<InstanceIdentity> same = Identities();
  // The values stay 55 and 55 and the bounds are not marked as replaced, so where they were read
  // from is no reason to run anything again.
  same[0].bounds.source = same[0].bounds.file = "/data/bks.json";
  same[1].bounds.trivial_lower = 666;
  EXPECT_EQ(PlanExperiment(TwoByTwo(), same).hash, hash);
}

TEST(ExperimentTest, APlanRefusesWhatWouldMixTwoRunsInOneRecord) {
  std::vector<InstanceIdentity> twice = Identities();
  // Two instances with one name would have their runs in the same record folder.
  twice[1].name = "ft06";
  EXPECT_THROW(PlanExperiment(TwoByTwo(), twice), UsageError);
  // Names that differ but make one folder name would write their runs over
  // each other's records.
  std::vector<InstanceIdentity> one_folder = Identities();
  // The space becomes "_" in the folder's name, which is then the same as the second instance's.
  // The message puts quotes around the name with the space.
  one_folder[0].name = "my job";
  one_folder[1].name = "my_job";
  try {
    PlanExperiment(TwoByTwo(), one_folder);
    ADD_FAILURE();
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the instances 'my job' and my_job would share the record folder my_job; rename one of them");
  }
  Experiment same_setup = TwoByTwo();
  // The same text twice makes two setups with the same texts, so with the same name and the same
  // records.
  same_setup.lists.Set(kPopulationOption, {"50", "50"});
  EXPECT_THROW(PlanExperiment(same_setup, Identities()), UsageError);
  const struct {
    TargetBound bound;
    const char* refusal;
    int target;  // of la01, bounded 600 to 666
  } targets[] = {{TargetBound::Upper, "--target ub: no upper bound is known for la01", 666},
                 {TargetBound::Lower, "--target lb: no lower bound is known for la01", 600}};
  // With Identities as they are, la01 has no bound to aim at and the plan is refused, although
  // ft06 has both. One instance without a bound is enough.
  for (const auto& t : targets) {
    Experiment to_bound = TwoByTwo();
    to_bound.budgets.target_bound = t.bound;
    try {
      PlanExperiment(to_bound, Identities());
      ADD_FAILURE();
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), t.refusal);
    }
    // The target is then each instance's own bound.
    std::vector<InstanceIdentity> bounded = Identities();
    bounded[1].bounds = {600, 666, false};
    const ExperimentPlan plan = PlanExperiment(to_bound, bounded);
    // ft06's bounds are both 55, so either target gives 55. It is la01 that tells them apart, with
    // 666 for the upper and 600 for the lower bound.
    EXPECT_EQ(RulesFor(plan, 0).target, 55);
    EXPECT_EQ(RulesFor(plan, 1).target, t.target);
    // The rules for a run hold the number itself, and the word it came from is gone.
    EXPECT_EQ(RulesFor(plan, 1).target_bound, TargetBound::None);
  }
}

TEST(ExperimentTest, ABoundsFileGivesTheBoundsOfTheInstancesItNamesAndTheOthersKeepTheirs) {
  const QTemporaryDir folder;
  const std::string path = folder.filePath("new.tsv").toStdString();
  // The fields are separated by tabs. The row of la02 repeats the bounds that instance carries,
  // while the other two rows differ from what theirs carry.
  std::ofstream(path) << "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus\n"
                         "la01\t10\t5\t600\t700\topen\n"
                         "la02\t10\t5\t655\t655\tclosed\n"
                         "tai_10_10_1\t10\t10\t8000\t8300\topen\n";
  Experiment experiment;
  experiment.instances = {{ProblemSource::Instance, "la01"},
                          {ProblemSource::Instance, "la02"},
                          {ProblemSource::Instance, "tai_10_10_1"},
                          {ProblemSource::Benchmark, "ft06"},
                          {ProblemSource::Instance, std::string(CORVANE_TEST_DATA) + "/small_instance.txt"}};
  // A copy taken before the file is given, to show that the file changes the bounds of this one
  // experiment and not those of the instances everywhere.
  const Experiment carried = experiment;
  GiveBoundsFile(experiment, "--bounds", path);
  const struct {
    int instance;
    // Points to the experiment with the file or to the copy without it. This also decides below
    // which file name is expected.
    const Experiment* experiment;
    std::optional<std::int32_t> lower, upper;
    std::string source, date;
    // True when the file's values differ from those carried, not merely when the file names the
    // instance: la02 is named with 655 and 655, as before, and stays false.
    bool replaced;
  } cases[] = {
      {0, &experiment, 600, 700, path, "", true},
      // The file's bounds, the same as those carried: the same runs.
      {1, &experiment, 655, 655, path, "", false},
      {2, &experiment, 8000, 8300, path, "", true},
      {3, &experiment, 55, 55, "bundled", "2026-08-19", false},
      {4, &experiment, std::nullopt, std::nullopt, "", "", false},
      {0, &carried, 666, 666, "bundled", "2026-08-19", false},
      {2, &carried, 8219, 8219, "large set", "2026-08-19", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.experiment->instances[c.instance].text + (c.experiment == &carried ? " carried" : ""));
    const ProblemBounds bounds = BoundsOf(*c.experiment, c.instance);
    EXPECT_EQ(bounds.lower, c.lower);
    EXPECT_EQ(bounds.upper, c.upper);
    EXPECT_EQ(bounds.source, c.source);
    EXPECT_EQ(bounds.lower_date, c.date);
    EXPECT_EQ(bounds.upper_date, c.date);
    EXPECT_EQ(bounds.replaced, c.replaced);
    // The file is noted for each instance of the experiment, also for those it does not name. ft06
    // has its bounds from "bundled" and still holds the path here, so the source and the file must
    // not be mixed up.
    EXPECT_EQ(bounds.file, c.experiment == &carried ? "" : path);
  }
  EXPECT_EQ(InstanceName(experiment.instances[2]), "tai_10_10_1");
  // The workers and the stand-alone commands are given the file.
  const std::vector<std::string> args = ExperimentArguments(experiment);
  // The path is the argument that follows the option.
  EXPECT_EQ(*(std::find(args.begin(), args.end(), "--bounds") + 1), path);

  // A file refused names its line; a large-set instance carries its bounds.
  std::ofstream(path) << "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus\n"
                         "la01\t10\t5\t700\t600\topen\n";
  try {
    GiveBoundsFile(experiment, "--bounds", path);
    ADD_FAILURE();
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()),
              "--bounds: " + path + ":2: la01: the lower bound 700 is above the upper bound 600");
  }
  Experiment large;
  large.instances = {{ProblemSource::Instance, "tai_10_10_1"}};
  try {
    // Bounds given by hand are for problems without any of their own. The message repeats the name
    // of the option passed in, here the lower one.
    GiveBounds(large, {"--lower-bound", "8000"}, {"--upper-bound", ""});
    ADD_FAILURE();
  } catch (const UsageError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "--lower-bound: tai_10_10_1 carries its best known bounds (lower 8219, upper 8219); --lower-bound is "
        "for a problem of one's own");
  }
}

TEST(ExperimentTest, AnExperimentIsItsOwnCommandLineWithAbsolutePaths) {
  // A path with a comma in it, which a list of paths would cut in two.
  const QTemporaryDir folder;
  // This path is given once as a file and once as an instance, so both options have to carry it in
  // one piece.
  const std::string commas = folder.filePath("one,two.dat").toStdString();
  std::ofstream(commas) << "a problem\n";
  Experiment experiment;
  experiment.instances = {{ProblemSource::Instance, "la01"},
                          {ProblemSource::Benchmark, "ft06"},
                          {ProblemSource::File, "runs/../own.dat"},
                          {ProblemSource::Instance, std::string(CORVANE_TEST_DATA) + "/small_instance.txt"},
                          {ProblemSource::Instance, "la02"},
                          {ProblemSource::Instance, "la03"},
                          {ProblemSource::File, commas},
                          {ProblemSource::Instance, commas}};
  // The space before 200 belongs to the text and has to survive, since setups are told apart by
  // their texts.
  experiment.lists.Set(kPopulationOption, {"50", " 200"});
  experiment.lists.Set(kSelectionOption, {"tournament"});
  experiment.runs = 3;
  experiment.first_seed = 9;
  experiment.budgets.target_bound = TargetBound::Upper;
  experiment.budgets.time_limit = 0.25;
  experiment.out_dir = "results";
  experiment.record_trace = true;
  // Relative paths are resolved against the working directory, so the command line also works from
  // another one. "runs/../own.dat" loses its detour on the way and becomes "own.dat" in that
  // directory.
  const std::string cwd = std::filesystem::current_path().string();
  // Options that were not given stay out: their fields are left alone.
  // Names share an option; each path has one of its own.
  const std::vector<std::string> args = ExperimentArguments(experiment);
  // The kinds come in the order benchmark, instance, file. Neighbouring names are joined by
  // commas, as "la02,la03", but la01 stands apart because a path follows it. Joining it with the
  // others would change the order of the instances and so the numbers of the runs.
  EXPECT_EQ(args,
            (std::vector<std::string>{"--benchmark",   "ft06",
                                      "--instance",    "la01",
                                      "--instance",    std::string(CORVANE_TEST_DATA) + "/small_instance.txt",
                                      "--instance",    "la02,la03",
                                      "--instance",    commas,
                                      "--file",        cwd + "/own.dat",
                                      "--file",        commas,
                                      "--population",  "50, 200",
                                      "--selection",   "tournament",
                                      "--runs",        "3",
                                      "--seed",        "9",
                                      "--target",      "ub",
                                      "--time-limit",  "0.25",
                                      "--out",         cwd + "/results",
                                      "--record-trace"}));
  // Read back, they are the same instances.
  std::vector<std::string> read_back;
  // The order is the one by kind, with ft06 first although it was given second. The paths come
  // back absolute, and the path with the comma comes back whole, both times.
  for (const ExperimentInstance& instance : CommandLineExperiment(args).instances)
    read_back.push_back(instance.text);
  EXPECT_EQ(read_back,
            (std::vector<std::string>{"ft06", "la01", std::string(CORVANE_TEST_DATA) + "/small_instance.txt",
                                      "la02", "la03", commas, cwd + "/own.dat", commas}));
  // Words that a shell takes literally stay bare, and others go in single quotes. A single quote
  // cannot stand inside those, so they are closed, an escaped quote is added, and they are opened
  // again.
  const std::pair<const char*, const char*> words[] = {{"--population", "--population"},
                                                       {"/a/b-c_d.txt", "/a/b-c_d.txt"},
                                                       {"50, 200", "'50, 200'"},
                                                       {"it's", "'it'\\''s'"},
                                                       {"", "''"},
                                                       {"$HOME;*", "'$HOME;*'"}};
  for (const auto& [text, word] : words) EXPECT_EQ(ShellWord(text), word) << text;
}

}  // namespace
