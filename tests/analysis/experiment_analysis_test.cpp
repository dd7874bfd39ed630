#include "analysis/experiment_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A done run at population 10 whose trace is given (or, with no trace, that
// ran `generations` generations and found its best at `generation`).
RunRecord DoneRun(const std::string& setup, std::int64_t seed, std::vector<std::int64_t> trace,
                  std::optional<std::int64_t> upper_bound = 666) {
  RunRecord run;
  run.source = setup + "/s" + std::to_string(seed) + ".json";
  run.experiment = "0123456789abcdef";
  run.instance = "la01";
  run.lower_bound = 650;
  run.upper_bound = upper_bound;
  run.setup = setup;
  run.parameters = {"10", "200", "0.6", "0.02", "0.03", "roulette", "10"};
  run.seed = seed;
  run.done = true;
  run.best = *std::min_element(trace.begin(), trace.end());
  run.generation = std::find(trace.begin(), trace.end(), run.best) - trace.begin();
  run.evaluations = 10 * (run.generation + 1);
  run.generations_run = std::int64_t(trace.size());
  run.evaluations_run = 10 * run.generations_run;
  run.stop_reason = "generations";
  if (upper_bound) run.gap = double(run.best - *upper_bound) / double(*upper_bound) * 100;
  run.trace_best = std::move(trace);
  return run;
}

RunRecord WithoutTrace(RunRecord run) {
  run.trace_best.clear();
  return run;
}

// Setup a: bests 666, 670, 666, 680; setup b: 700, 700, 705, none at the bound.
std::vector<RunRecord> HandMadeRuns() {
  return {
      DoneRun("a", 1, {700, 668, 666, 666}),       // at 666 in generation 2, at or below 670 in generation 1
      DoneRun("a", 2, {700, 690, 670, 670, 670}),  //
      DoneRun("a", 3, {666}),                      // at the bound at once, then stopped
      DoneRun("a", 4, {690, 680, 680, 680, 680, 680}),
      DoneRun("b", 1, {720, 700, 710}),  // a generation's best can be worse than the one before
      DoneRun("b", 2, {720, 700, 700, 700}),
      DoneRun("b", 3, {705, 705}),
  };
}

TargetRule Rule(const char* text) { return *ParseTargetRule(text); }

TEST(ExperimentAnalysisTest, TheStatisticsOfEachSetupOfHandMadeRuns) {
  const std::vector<RunRecord> runs = HandMadeRuns();
  const ExperimentAnalysis analysis = AnalyzeExperiment(runs, Rule("ub"));
  ASSERT_EQ(analysis.instances.size(), 1u);
  const InstanceAnalysis& la01 = analysis.instances[0];
  EXPECT_EQ(la01.target, 666);
  ASSERT_EQ(la01.setups.size(), 2u);

  const SetupStatistics& a = la01.setups[0];
  EXPECT_EQ(a.runs, 4);
  EXPECT_EQ(a.best, 666);
  EXPECT_EQ(a.median, 668);  // (666 + 670) / 2
  EXPECT_EQ(a.mean, 670.5);
  EXPECT_EQ(a.worst, 680);
  EXPECT_DOUBLE_EQ(*a.sd, std::sqrt((4.5 * 4.5 * 2 + 0.5 * 0.5 + 9.5 * 9.5) / 3));
  const double gaps[] = {0, 400.0 / 666, 0, 1400.0 / 666};
  EXPECT_DOUBLE_EQ(*a.mean_gap, (gaps[1] + gaps[3]) / 4);
  EXPECT_NEAR(*a.geometric_mean_gap, std::pow((1 + gaps[1]) * (1 + gaps[3]), 0.25) - 1, 1e-12);
  EXPECT_TRUE(a.best_setup);

  const SetupStatistics& b = la01.setups[1];
  EXPECT_EQ(b.median, 700);
  EXPECT_FALSE(b.best_setup);
  EXPECT_EQ(b.reached, 0);
  EXPECT_TRUE(std::isinf(b.ert_evaluations));  // no run at the target
  EXPECT_TRUE(std::isinf(b.ert_generations));
}

TEST(ExperimentAnalysisTest, TheExpectedRunningTimeCountsASuccessfulRunUpToTheTarget) {
  std::vector<RunRecord> traced = HandMadeRuns(), untraced;
  for (const RunRecord& run : traced) untraced.push_back(WithoutTrace(run));
  const struct {
    const char* target;
    const std::vector<RunRecord>& runs;
    std::optional<std::int64_t> makespan;
    int reached;
    double evaluations, generations;  // setup a's
  } cases[] = {
      // Runs 1 and 3 reach 666, in generations 2 and 0; runs 2 and 4 spend 5 and 6 generations.
      {"ub", traced, 666, 2, (30 + 50 + 10 + 60) / 2.0, (3 + 5 + 1 + 6) / 2.0},
      // The first generation at or below 670 comes from the trace: run 1 is there in generation 1.
      {"670", traced, 670, 3, (20 + 30 + 10 + 60) / 3.0, (2 + 3 + 1 + 6) / 3.0},
      // Without a trace, the generation of the best stands for it.
      {"670", untraced, 670, 3, (30 + 30 + 10 + 60) / 3.0, (3 + 3 + 1 + 6) / 3.0},
      {"lb", traced, 650, 0, INFINITY, INFINITY},
  };
  for (const auto& c : cases) {
    const InstanceAnalysis la01 = AnalyzeExperiment(c.runs, Rule(c.target)).instances[0];
    EXPECT_EQ(la01.target, c.makespan) << c.target;
    const SetupStatistics& a = la01.setups[0];
    EXPECT_EQ(a.reached, c.reached) << c.target;
    EXPECT_DOUBLE_EQ(a.ert_evaluations, c.evaluations) << c.target;
    EXPECT_DOUBLE_EQ(a.ert_generations, c.generations) << c.target;
  }
}

TEST(ExperimentAnalysisTest, ATargetIsUbLbOrAMakespan) {
  // The range of an experiment's --target: 0 to the largest makespan.
  for (const char* bad : {"", "UB", "-5", "12.5", "66x", "best", "2147483648"})
    EXPECT_FALSE(ParseTargetRule(bad)) << bad;
  EXPECT_EQ(ParseTargetRule("930")->makespan, 930);
  EXPECT_EQ(ParseTargetRule("0")->makespan, 0);
  EXPECT_EQ(ParseTargetRule("2147483647")->makespan, 2147483647);
  EXPECT_EQ(TargetRuleText(Rule("lb")), "lb");
  EXPECT_EQ(TargetRuleText(Rule("930")), "930");
}

TEST(ExperimentAnalysisTest, ConvergenceFollowsEachRunsBestSoFarAndKeepsItAfterTheRunStops) {
  const std::vector<RunRecord> runs = HandMadeRuns();
  const InstanceAnalysis la01 = AnalyzeExperiment(runs, Rule("ub")).instances[0];
  ASSERT_EQ(la01.convergence.size(), 2u);
  const SetupConvergence& a = la01.convergence[0];
  EXPECT_EQ(a.runs, 4);
  ASSERT_EQ(a.median.size(), 6u);  // the longest run's generations
  // Generation 0: 666, 690, 700, 700; the last: 666, 666, 670, 680.
  EXPECT_EQ(a.median[0], 695);
  EXPECT_EQ(a.lower_quartile[0], 684);
  EXPECT_EQ(a.upper_quartile[0], 700);
  EXPECT_EQ(a.median[5], 668);
  // Within 0 %, 1 % (672 and below) and 5 % (699 and below) of 666.
  EXPECT_EQ(a.within_gap[0], (std::vector<double>{0.25, 0.25, 0.5, 0.5, 0.5, 0.5}));
  EXPECT_EQ(a.within_gap[1], (std::vector<double>{0.25, 0.5, 0.75, 0.75, 0.75, 0.75}));
  EXPECT_EQ(a.within_gap[2], (std::vector<double>{0.5, 1, 1, 1, 1, 1}));
  // Setup b's first run: 720, 700, then 710 in its last generation; its best stays 700.
  const SetupConvergence& b = la01.convergence[1];
  EXPECT_EQ(b.median, (std::vector<double>{720, 700, 700, 700}));
  EXPECT_EQ(b.upper_quartile, (std::vector<double>{720, 702.5, 702.5, 702.5}));
}

TEST(ExperimentAnalysisTest, ComparisonsAreHolmCorrectedOverThePairsOfAnInstance) {
  // a and c interleave; b lies above both.
  std::vector<RunRecord> runs;
  for (int i = 0; i < 8; ++i) runs.push_back(DoneRun("a", i, {600 + 2 * i}));
  for (int i = 0; i < 8; ++i) runs.push_back(DoneRun("b", i, {700 + i}));
  for (int i = 0; i < 8; ++i) runs.push_back(DoneRun("c", i, {601 + 2 * i}));
  const InstanceAnalysis la01 = AnalyzeExperiment(runs, Rule("ub")).instances[0];
  ASSERT_EQ(la01.comparisons.size(), 3u);
  const std::vector<double> raw = {la01.comparisons[0].test.p, la01.comparisons[1].test.p,
                                   la01.comparisons[2].test.p};
  const std::vector<double> holm = HolmAdjust(raw);
  const struct {
    const char *a, *b, *better;
  } expected[] = {{"a", "b", "a"}, {"a", "c", ""}, {"b", "c", "c"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const SetupComparison& c = la01.comparisons[i];
    EXPECT_EQ(c.setup_a, expected[i].a);
    EXPECT_EQ(c.setup_b, expected[i].b);
    EXPECT_EQ(c.runs_a, 8);
    EXPECT_DOUBLE_EQ(c.p_holm, holm[i]);
    EXPECT_EQ(c.better, expected[i].better) << c.setup_a << " " << c.setup_b;
  }
  EXPECT_DOUBLE_EQ(la01.comparisons[0].test.p, 2.0 / 12870);  // a below b in every pair
  EXPECT_GT(la01.comparisons[0].p_holm, la01.comparisons[0].test.p);
}

TEST(ExperimentAnalysisTest, WithoutTracesOrUpperBoundsThosePartsAreLeftOut) {
  std::vector<RunRecord> runs = HandMadeRuns();
  runs[2] = WithoutTrace(runs[2]);
  for (RunRecord& run : runs) run.instance = "traced";
  for (RunRecord run : HandMadeRuns()) {
    run.instance = "unbounded";
    run.upper_bound.reset();
    run.gap.reset();
    runs.push_back(run);
  }
  const ExperimentAnalysis analysis = AnalyzeExperiment(runs, Rule("ub"));
  const InstanceAnalysis& traced = analysis.instances[0];
  EXPECT_EQ(traced.runs_without_trace, 1);
  EXPECT_TRUE(traced.convergence.empty());
  EXPECT_TRUE(traced.final_values_are_gaps);
  EXPECT_EQ(traced.setups[0].median, 668);  // the rest stands

  const InstanceAnalysis& unbounded = analysis.instances[1];
  EXPECT_FALSE(unbounded.target);
  EXPECT_FALSE(unbounded.setups[0].mean_gap);
  EXPECT_EQ(unbounded.setups[0].reached, 0);
  EXPECT_FALSE(unbounded.final_values_are_gaps);
  EXPECT_EQ(unbounded.final_values[0].box.median, 668);  // best makespans instead
  ASSERT_EQ(unbounded.convergence.size(), 2u);
  EXPECT_TRUE(unbounded.convergence[0].within_gap[0].empty());
}

TEST(ExperimentAnalysisTest, FailedRunsAreCountedApart) {
  std::vector<RunRecord> runs = HandMadeRuns();
  RunRecord failed;
  failed.experiment = runs[0].experiment;
  failed.instance = "la01";
  failed.setup = "b";
  failed.parameters = runs[0].parameters;
  failed.seed = 4;
  failed.error = "out of memory";
  runs.push_back(failed);
  const ExperimentAnalysis analysis = AnalyzeExperiment(runs, Rule("ub"));
  EXPECT_EQ(analysis.runs, 8);
  EXPECT_EQ(analysis.failed, 1);
  ASSERT_EQ(analysis.failed_runs.size(), 1u);
  EXPECT_EQ(analysis.failed_runs[0]->error, "out of memory");
  const InstanceAnalysis& la01 = analysis.instances[0];
  EXPECT_EQ(la01.runs, 7);
  EXPECT_EQ(la01.failed, 1);
  EXPECT_EQ(la01.setups[1].runs, 3);
  EXPECT_EQ(la01.setups[1].failed, 1);
  EXPECT_EQ(la01.convergence[1].runs, 3);
}

TEST(ExperimentAnalysisTest, ASweepPoolsTheOtherParametersAndOrdersNumbers) {
  std::vector<RunRecord> runs;
  // Population 200 and 50 (in that order), each with roulette and tournament.
  const struct {
    const char *setup, *population, *selection;
    std::int64_t bests[2];
  } setups[] = {{"p200-r", "200", "roulette", {670, 672}},
                {"p200-t", "200", "tournament", {666, 668}},
                {"p50-r", "50", "roulette", {700, 710}},
                {"p50-t", "50", "tournament", {690, 680}}};
  for (const auto& s : setups) {
    for (int seed = 0; seed < 2; ++seed) {
      RunRecord run = DoneRun(s.setup, seed, {s.bests[seed]});
      run.parameters[0] = s.population;
      run.parameters[5] = s.selection;
      runs.push_back(run);
    }
  }
  // Another instance tries one population of its own: it sweeps nothing.
  for (int seed = 0; seed < 2; ++seed) {
    RunRecord run = DoneRun("p100", seed, {700});
    run.instance = "la02";
    run.parameters[0] = "100";
    runs.push_back(run);
  }
  const ExperimentAnalysis analysis = AnalyzeExperiment(runs, Rule("ub"));
  ASSERT_EQ(analysis.sweeps.size(), 2u);
  const ParameterSweep& population = analysis.sweeps[0];
  EXPECT_EQ(population.parameter, "population");
  EXPECT_EQ(population.values, (std::vector<std::string>{"50", "100", "200"}));
  ASSERT_EQ(population.lines.size(), 1u);
  EXPECT_EQ(population.lines[0].instance, "la01");
  EXPECT_EQ(population.lines[0].value_index, (std::vector<int>{0, 2}));
  // At 50: 680, 690, 700, 710; at 200: 666, 668, 670, 672.
  EXPECT_DOUBLE_EQ(population.lines[0].median[0], (695.0 - 666) / 666 * 100);
  EXPECT_DOUBLE_EQ(population.lines[0].median[1], (669.0 - 666) / 666 * 100);
  EXPECT_EQ(population.lines[0].runs, (std::vector<int>{4, 4}));
  EXPECT_EQ(analysis.sweeps[1].parameter, "selection");
  EXPECT_EQ(analysis.sweeps[1].values, (std::vector<std::string>{"roulette", "tournament"}));
  EXPECT_EQ(analysis.sweeps[1].lines.size(), 1u);
}

}  // namespace
