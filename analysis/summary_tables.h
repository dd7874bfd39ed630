// The setups across the instances as files: summary.csv, and tables.tex, the
// report's tables as LaTeX (booktabs) for a paper.
#pragma once

#include <string>

#include "analysis/experiment_analysis.h"

// setup,label,mean_rank,significantly_best,rank_<instance>... : a row per
// setup; mean_rank is empty without an instance on which every setup has
// runs, a rank where the setup has no done run there.
std::string SummaryCsv(const ExperimentAnalysis& analysis);
// Per instance and setup the statistics of the best makespans, ★ where the
// setup is significantly better than every other one; then, with more than
// one setup, the ranks per instance, the mean ranks and Friedman's test.
// Needs \usepackage{booktabs}, and amssymb for \bigstar.
std::string LatexTables(const ExperimentAnalysis& analysis);
