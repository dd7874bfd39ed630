// The setups across the instances as files: summary.csv, and tables.tex, the
// report's tables as LaTeX (booktabs) for a paper.
#pragma once

#include <string>

#include "analysis/experiment_analysis.h"

// setup,label,mean_rank,significantly_best,rank_<instance>... : a row per
// setup; mean_rank is empty without an instance on which every setup has
// runs, a rank where the setup has no done run there.
std::string SummaryCsv(const ExperimentAnalysis& analysis);
// The median and the best of the runs' best makespans and their mean gap
// per instance and setup (instances as rows and setups as columns, or with
// more than kMostLinesPerPanel setups the other way round), the lowest of
// an instance in bold, $^\star$ where a setup is significantly better than
// every other one, the upper bounds and outside references beside them
// (the mean gaps to the trivial lower bound of instances without known
// bounds in a table of their own, with those bounds beside them); then,
// with more than one setup, the ranks per instance, the mean ranks,
// Friedman's and Nemenyi's tests. Each table has a caption and a label
// (tab:corvane-median, -best, -gap, -gap-trivial, -ranks); they need \usepackage{booktabs}
// and nothing else.
std::string LatexTables(const ExperimentAnalysis& analysis);
