// The report's best schedules: for each instance, the schedule of its best
// run (the lowest best makespan, then the lowest seed) drawn by machine with
// its critical path, from the schedule its run record holds; a note for an
// instance whose records hold none (a merged CSV holds no schedules).
#pragma once

#include <string>
#include <vector>

#include "analysis/experiment_analysis.h"
#include "records/run_record.h"

struct BestSchedule {
  std::string instance;
  std::string file;     // under plots/
  std::string svg;      // the file's text, which the page also shows inline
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

// The page's section of them, put before the end of the page's body.
std::string WithBestSchedules(const std::string& page, const BestSchedules& schedules);
