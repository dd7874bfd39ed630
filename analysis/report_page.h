// The report's page, index.html: the view across the instances first, then
// the tables and figures of every instance, on one page that opens from the
// file system, with no script and nothing fetched from the network.
#pragma once

#include <string>
#include <vector>

#include "analysis/experiment_analysis.h"
#include "analysis/report_figures.h"

// source: the folder or CSV the runs came from, as the user named it;
// records_folder: whether it is a folder of run records (a merged CSV does
// not record where the bounds come from); formats: the figures' files, of
// which the page shows the PNG, else the SVG; schedules: the section of the
// best schedules (report_schedule.h).
std::string ReportPage(const ExperimentAnalysis& analysis, const ReportFigures& figures,
                       const std::string& source, bool records_folder,
                       const std::vector<FigureFormat>& formats, const std::string& schedules);
