// The report's tables as CSV text: a row per run, per instance and setup,
// per pair of setups of an instance, per pair of setups across the instances
// and per outside reference and setup. Numbers have a point in
// every locale; an empty field stands for a value that does not exist (no
// upper bound, no target, one run's standard deviation), "inf" for an
// expected running time with no run at the target. Gaps to a trivial lower
// bound (of a problem without known bounds) have columns of their own, after
// the others and only when some instance has them: the gap columns keep
// meaning the gap to the upper bound, and stay empty for such an instance.
#pragma once

#include <string>
#include <vector>

#include "analysis/experiment_analysis.h"
#include "records/run_record.h"

// instance,setup,seed,best,gap,generation,evaluations,ms,generations_run,evaluations_run,stop_reason
// [,gap_to_trivial_lower_bound] for every done run, in index order.
std::string EndResultsCsv(const std::vector<RunRecord>& records);
// instance,setup,runs,best,median,mean,sd,worst,mean_gap,geometric_mean_gap,target,reached,
// ert_evaluations,ert_generations,lower_quartile,upper_quartile,failed[,trivial_lower_bound,
// mean_gap_to_trivial_lower_bound,geometric_mean_gap_to_trivial_lower_bound]
std::string StatisticsCsv(const ExperimentAnalysis& analysis);
// instance,setup_a,setup_b,runs_a,runs_b,median_a,median_b,u,method,p,p_holm,better
std::string ComparisonCsv(const ExperimentAnalysis& analysis);
// setup_a,setup_b,mean_rank_a,mean_rank_b,difference,critical_difference,p,significant
// for every two setups compared by Nemenyi's test (significant: yes or no).
std::string PosthocCsv(const ExperimentAnalysis& analysis);
// instance,reference,value,gap,setup,runs,reached,ert_evaluations,ert_generations
// [,gap_to_trivial_lower_bound]
std::string ReferencesCsv(const ExperimentAnalysis& analysis);
