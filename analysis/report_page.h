// The report's page, index.html: the tables and figures of every instance on
// one page that opens from the file system, with no script and nothing
// fetched from the network.
#pragma once

#include <string>

#include "analysis/experiment_analysis.h"
#include "analysis/report_figures.h"

// source: the folder or CSV the runs came from, as the user named it.
std::string ReportPage(const ExperimentAnalysis& analysis, const ReportFigures& figures,
                       const std::string& source);
