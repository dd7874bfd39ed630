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
  EXPECT_TRUE(a.lowest_median);

  const SetupStatistics& b = la01.setups[1];
  EXPECT_EQ(b.median, 700);
  EXPECT_FALSE(b.lowest_median);
  EXPECT_EQ(b.target.reached, 0);
  EXPECT_TRUE(std::isinf(b.target.ert_evaluations));  // no run at the target
  EXPECT_TRUE(std::isinf(b.target.ert_generations));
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
    EXPECT_EQ(a.target.reached, c.reached) << c.target;
    EXPECT_DOUBLE_EQ(a.target.ert_evaluations, c.evaluations) << c.target;
    EXPECT_DOUBLE_EQ(a.target.ert_generations, c.generations) << c.target;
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

TEST(ExperimentAnalysisTest, TheEffortIsEvaluationsGenerationsOrEstimatedMilliseconds) {
  // Run 1 reaches its best, 680, in generation 2 after 30 ms: 10 ms a
  // generation; run 2 its best, 700, in generation 1 after 50 ms: 25 ms.
  std::vector<RunRecord> runs = {DoneRun("a", 1, {700, 690, 680}), DoneRun("a", 2, {710, 700})};
  runs[0].ms = 30;
  runs[1].ms = 50;
  const auto convergence = [&](EffortAxis axis) {
    return AnalyzeExperiment(runs, Rule("ub"), axis).instances[0].convergence[0];
  };
  EXPECT_EQ(convergence(EffortAxis::Evaluations).effort, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(convergence(EffortAxis::Generations).effort, (std::vector<double>{1, 2, 3}));
  // From 25 ms, when both runs have ended a generation.
  const SetupConvergence ms = convergence(EffortAxis::Milliseconds);
  EXPECT_EQ(ms.effort, (std::vector<double>{25, 30, 50}));
  EXPECT_EQ(ms.median, (std::vector<double>{700, 695, 690}));  // 690 and 710, 680 and 710, 680 and 700
  // Targets 666 ... 710, the worst first generation: by 25 ms run 1 (at 690)
  // has reached 21 of the 45, run 2 (at 710) one.
  const InstanceAnalysis la01 = AnalyzeExperiment(runs, Rule("ub"), EffortAxis::Milliseconds).instances[0];
  ASSERT_EQ(la01.targets.size(), 45u);
  EXPECT_EQ(la01.targets.front(), 666);
  EXPECT_EQ(la01.targets.back(), 710);
  EXPECT_DOUBLE_EQ(ms.targets_reached[0], 22.0 / 90);
  EXPECT_DOUBLE_EQ(ms.targets_reached[2], (31.0 + 11) / 90);

  for (const char* text : {"evaluations", "generations", "ms"})
    EXPECT_EQ(EffortAxisText(*ParseEffortAxis(text)), text);
  for (const char* bad : {"", "evals", "MS", "time"}) EXPECT_FALSE(ParseEffortAxis(bad)) << bad;
}

TEST(ExperimentAnalysisTest, SetupsAreRankedByMedianAcrossTheInstancesThatHaveThemAll) {
  std::vector<RunRecord> runs;
  const auto add = [&](const char* instance, const char* setup, std::int64_t first, int count) {
    for (int i = 0; i < count; ++i) {
      RunRecord run = DoneRun(setup, i, {first + 2 * i});
      run.instance = instance;
      runs.push_back(run);
    }
  };
  add("la01", "a", 600, 8);  // a is significantly better here
  add("la01", "b", 700, 8);
  add("la02", "a", 650, 3);  // the same medians
  add("la02", "b", 650, 3);
  add("la03", "a", 640, 3);
  add("la03", "b", 660, 3);
  add("la04", "a", 700, 3);  // b has no runs here
  const ExperimentAnalysis analysis = AnalyzeExperiment(runs, Rule("ub"));
  const ExperimentSummary& summary = analysis.summary;
  using Ranks = std::vector<std::optional<double>>;
  EXPECT_EQ(summary.ranks[0], (Ranks{1, 1.5, 1, 1}));
  EXPECT_EQ(summary.ranks[1], (Ranks{2, 1.5, 2, std::nullopt}));
  EXPECT_EQ(summary.complete, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(summary.complete_instances, 3);
  EXPECT_DOUBLE_EQ(*summary.mean_rank[0], 3.5 / 3);
  EXPECT_DOUBLE_EQ(*summary.mean_rank[1], 5.5 / 3);
  EXPECT_EQ(summary.significantly_best, (std::vector<int>{1, 0}));
  // Rank sums 3.5 and 5.5 about 4.5, one tied pair: 12 x 2 / (3 x 2 x 3 - 6).
  ASSERT_TRUE(summary.friedman);
  EXPECT_DOUBLE_EQ(summary.friedman->statistic, 2);
  EXPECT_EQ(summary.friedman->degrees_of_freedom, 1);
  EXPECT_NEAR(summary.friedman->p, 0.157299207050285, 1e-12);
  EXPECT_EQ(analysis.labels, (std::vector<std::string>{"a", "b"}));  // no parameter varies: their names
  // a leads, but not significantly: Friedman's p is 0.157, and Nemenyi's
  // critical difference for 2 setups over 3 instances, 1.96 sqrt(1 / 3),
  // is more than their mean ranks' 2 / 3.
  EXPECT_EQ(summary.leaders, (std::vector<int>{0}));
  EXPECT_FALSE(summary.lead_significant);
  ASSERT_TRUE(summary.critical_difference);
  EXPECT_NEAR(*summary.critical_difference, 1.959964 * std::sqrt(1.0 / 3), 1e-5);
  ASSERT_EQ(summary.rank_pairs.size(), 1u);
  EXPECT_DOUBLE_EQ(summary.rank_pairs[0].difference, 2.0 / 3);
  EXPECT_FALSE(summary.rank_pairs[0].significant);

  // Two complete instances are too few for the tests; a still leads.
  runs.erase(
      std::remove_if(runs.begin(), runs.end(), [](const RunRecord& r) { return r.instance == "la03"; }),
      runs.end());
  const ExperimentSummary two = AnalyzeExperiment(runs, Rule("ub")).summary;
  EXPECT_FALSE(two.friedman);
  EXPECT_FALSE(two.critical_difference);
  EXPECT_TRUE(two.rank_pairs.empty());
  EXPECT_EQ(two.leaders, (std::vector<int>{0}));
}

// Best on each of 4 instances: Friedman's statistic is 4 (p 0.0455), and the
// mean ranks 1 and 2 lie further apart than Nemenyi's 1.96 sqrt(1 / 4). Two
// setups that share the lowest mean rank lead together, and not significantly.
TEST(ExperimentAnalysisTest, ALeadIsSignificantWhenFriedmansAndNemenyisTestsBothSaySo) {
  const auto runs_of = [](const std::vector<std::pair<std::string, std::int64_t>>& setups, int instances) {
    std::vector<RunRecord> runs;
    for (int i = 0; i < instances; ++i)
      for (const auto& [setup, best] : setups)
        for (int seed = 0; seed < 3; ++seed) {
          RunRecord run = DoneRun(setup, seed, {best + seed});
          run.instance = "la0" + std::to_string(i + 1);
          runs.push_back(run);
        }
    return runs;
  };
  const ExperimentSummary four = AnalyzeExperiment(runs_of({{"a", 600}, {"b", 700}}, 4), Rule("ub")).summary;
  EXPECT_DOUBLE_EQ(four.friedman->statistic, 4);
  EXPECT_NEAR(four.friedman->p, 0.0455, 5e-5);
  EXPECT_NEAR(*four.critical_difference, 1.959964 / 2, 1e-5);
  EXPECT_TRUE(four.rank_pairs[0].significant);
  EXPECT_EQ(four.leaders, (std::vector<int>{0}));
  EXPECT_TRUE(four.lead_significant);

  const ExperimentSummary three = AnalyzeExperiment(runs_of({{"a", 600}, {"b", 700}}, 3), Rule("ub")).summary;
  EXPECT_GT(three.friedman->p, kSignificanceLevel);
  EXPECT_FALSE(three.lead_significant);

  const ExperimentSummary shared =
      AnalyzeExperiment(runs_of({{"a", 600}, {"b", 600}, {"c", 700}}, 8), Rule("ub")).summary;
  EXPECT_LT(shared.friedman->p, kSignificanceLevel);
  EXPECT_EQ(shared.leaders, (std::vector<int>{0, 1}));
  EXPECT_FALSE(shared.lead_significant);
}

// Across the instances, each instance weighs alike: a (run, target) pair of
// la01's three targets counts 1/6, one of la02's two 1/4.
TEST(ExperimentAnalysisTest, TheEcdfAcrossInstancesWeighsEachInstanceAlike) {
  std::vector<RunRecord> runs = {DoneRun("a", 1, {668, 666}), DoneRun("b", 1, {668, 667})};
  for (const auto& [setup, trace] :
       std::vector<std::pair<std::string, std::vector<std::int64_t>>>{{"a", {101, 100, 100}}, {"b", {100}}}) {
    RunRecord run = DoneRun(setup, 1, trace, 100);
    run.instance = "la02";
    run.lower_bound = 100;
    runs.push_back(run);
  }
  const ExperimentAnalysis analysis = AnalyzeExperiment(runs, Rule("ub"));
  EXPECT_EQ(analysis.instances[0].targets, (std::vector<std::int64_t>{666, 667, 668}));
  EXPECT_EQ(analysis.instances[1].targets, (std::vector<std::int64_t>{100, 101}));
  const ExperimentSummary& summary = analysis.summary;
  EXPECT_EQ(summary.ecdf_instances, (std::vector<std::size_t>{0, 1}));
  ASSERT_EQ(summary.ecdf.size(), 2u);
  // a: 668 and 101 by 10 evaluations, the rest by 20; its longest run goes on to 30.
  EXPECT_EQ(summary.ecdf[0].runs, 2);
  EXPECT_EQ(summary.ecdf[0].effort, (std::vector<double>{10, 20, 30}));
  EXPECT_DOUBLE_EQ(summary.ecdf[0].fraction[0], 1.0 / 6 + 1.0 / 4);
  EXPECT_DOUBLE_EQ(summary.ecdf[0].fraction[1], 1);
  EXPECT_DOUBLE_EQ(summary.ecdf[0].fraction[2], 1);
  // b: 668, 100 and 101 by 10, 667 by 20; 666 never.
  EXPECT_EQ(summary.ecdf[1].effort, (std::vector<double>{10, 20}));
  EXPECT_DOUBLE_EQ(summary.ecdf[1].fraction[0], 1.0 / 6 + 2.0 / 4);
  EXPECT_DOUBLE_EQ(summary.ecdf[1].fraction[1], 2.0 / 6 + 2.0 / 4);

  // An instance with a run without its trace is left out.
  runs[0] = WithoutTrace(runs[0]);
  EXPECT_EQ(AnalyzeExperiment(runs, Rule("ub")).summary.ecdf_instances, (std::vector<std::size_t>{1}));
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

TEST(ExperimentAnalysisTest, ASetupIsBestOnlyWhenSignificantlyBetterThanEveryOther) {
  // a lies below b in every pair; c interleaves with b, with a, or lies below both.
  const auto runs_of = [](std::int64_t c_base, int c_step) {
    std::vector<RunRecord> runs;
    for (int i = 0; i < 8; ++i) runs.push_back(DoneRun("a", i, {600 + 2 * i}));
    for (int i = 0; i < 8; ++i) runs.push_back(DoneRun("b", i, {700 + 2 * i}));
    for (int i = 0; i < 8; ++i) runs.push_back(DoneRun("c", i, {c_base + c_step * i}));
    return runs;
  };
  const struct {
    std::int64_t c_base;
    int c_step;
    bool a_best, c_best;
  } cases[] = {
      {701, 2, true, false},   // a is better than both
      {601, 2, false, false},  // a has the lowest median, but p >= 0.05 against c: no setup is best
      {500, 0, false, true},   // c, its runs tied, is better than both
  };
  for (const auto& c : cases) {
    const std::vector<RunRecord> runs = runs_of(c.c_base, c.c_step);
    const InstanceAnalysis la01 = AnalyzeExperiment(runs, Rule("ub")).instances[0];
    EXPECT_EQ(la01.setups[0].significantly_best, c.a_best) << c.c_base;
    EXPECT_FALSE(la01.setups[1].significantly_best) << c.c_base;
    EXPECT_EQ(la01.setups[2].significantly_best, c.c_best) << c.c_base;
    const bool lowest_is_a = c.c_base > 600;
    EXPECT_EQ(la01.setups[0].lowest_median, lowest_is_a) << c.c_base;
    EXPECT_EQ(la01.setups[2].lowest_median, !lowest_is_a) << c.c_base;
  }
  // One setup has nothing to be better than.
  const std::vector<RunRecord> alone = {DoneRun("a", 1, {600}), DoneRun("a", 2, {610})};
  const InstanceAnalysis one = AnalyzeExperiment(alone, Rule("ub")).instances[0];
  EXPECT_TRUE(one.setups[0].lowest_median);
  EXPECT_FALSE(one.setups[0].significantly_best);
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
  EXPECT_EQ(unbounded.setups[0].target.reached, 0);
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
