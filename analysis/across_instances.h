// The setups across the instances (ExperimentSummary): their ranks per
// instance, Friedman's test and Nemenyi's after it, the leading setups, and
// the (run, target) pairs reached over the effort on every instance at once.
#pragma once

#include <vector>

#include "analysis/experiment_analysis.h"

// analysis: its setups and instances analyzed; runs: each instance's runs,
// in the order of analysis.instances.
ExperimentSummary SummarizeAcrossInstances(const ExperimentAnalysis& analysis,
                                           const std::vector<std::vector<const RunRecord*>>& runs);
