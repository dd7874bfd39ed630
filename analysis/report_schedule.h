// The report's best schedules: for each instance, the schedule of its best
// run (the lowest best makespan, then the lowest seed) drawn by machine with
// its critical path, from the schedule its run record holds, as wide as the
// report's figures and in their formats; a note for an instance whose
// records hold none (a merged CSV holds no schedules).
#pragma once

#include <string>
#include <vector>

#include "analysis/experiment_analysis.h"
#include "analysis/report_figures.h"
#include "records/run_record.h"

struct BestSchedule {
  std::string instance;
  std::string name;  // the files' name under plots/, without the extension
  VectorPicture picture;
  std::string svg;      // the SVG file's text, which the page also shows inline
  std::string caption;  // the run (seed and setup) and the chart's caption
};

struct BestSchedules {
  std::vector<BestSchedule> figures;  // in the order of the instances
  std::vector<std::string> notes;     // instances without a schedule, and why
};

// records_folder: whether the records came from a folder of run records,
// which the schedules are read from again (they are not kept in RunRecord).
BestSchedules PlanBestSchedules(const std::vector<RunRecord>& records, const ExperimentAnalysis& analysis,
                                bool records_folder);

// The page's section of them, each with links to its files in the formats
// given; empty without a schedule or a note.
std::string BestSchedulesSection(const BestSchedules& schedules, const std::vector<FigureFormat>& formats);
