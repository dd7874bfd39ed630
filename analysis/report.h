// corvane-batch report: reads an experiment's runs (a folder of run records
// or a merged CSV) and writes its report into a folder: end-results.csv,
// statistics.csv, comparison.csv, summary.csv, posthoc.csv (with Friedman's
// test), references.csv (with outside references) and tables.tex, every
// figure under plots/ in the formats asked for, each instance's best
// schedule under plots/ in the same formats (report_schedule.h), and
// index.html, which shows it all. Each file is written whole or not at all;
// index.html is written last, so the page is there only when everything it
// shows is.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "records/run_record.h"

struct ReportRequest {
  std::string input;                 // a folder of run records, or a merged CSV
  std::string out_dir;               // created when missing
  std::string target = "ub";         // "ub", "lb" or a makespan
  std::string axis = "evaluations";  // the convergence figures' effort: "evaluations", "generations" or "ms"
  // The figures' files: svg, pdf and png, comma-separated, each once; svg
  // or png among them, which the page shows.
  std::string figure_formats = "svg,png";
  // A CSV file of outside references (instance,value,name), or empty.
  std::string references = {};
  // Records of several experiments (a folder that one experiment grew into,
  // the runs of each command that grew it) taken as one experiment, numbered
  // as one; false: refused, naming the experiments.
  bool grown_folder = false;
  // The runs of an experiment given with the folder: true for a run it asks
  // for, numbered as it numbers them; the others are left out. Empty: every
  // run.
  std::function<bool(RunRecord&)> select = {};
  // The problems of that experiment, which the records' schedules are
  // checked against; null: none.
  const RecordProblems* problems = nullptr;
};

// Returns the exit status: 0 written, 1 a file could not be written, 2 the
// request or its input refused. Messages go to err, a line naming the page to
// out. Needs the application object (the figures are drawn with Qt).
int RunReport(const ReportRequest& request, std::ostream& out, std::ostream& err);
