// corvane-batch export: an experiment's runs in the IOHprofiler format that
// IOHanalyzer reads (its data-format page, IOHanalyzer's
// inst/shiny-server/markdown/dataformat.md), for the analyses it offers
// beside the report. One "function" is one instance, one "algorithm" one
// setup, and the function value the makespan, minimised:
//
//   OUT/<setup>/IOHprofiler_f<N>_<instance>.info    the meta-data of the setup's runs on instance N
//   OUT/<setup>/data_f<N>/IOHprofiler_f<N>_DIM<D>.dat  their raw data
//
// N numbers the instances from 1 in the experiment's order; the dimension D
// is the instance's number of operations (jobs x machines). A setup's folder
// holds its own files, as IOHprofiler keeps one algorithm's, so that no two
// setups' raw data share a name; IOHanalyzer reads every .info below the
// folder it is given.
//
// The meta-data: a block of three lines per instance, as the format has it:
// the names and values "suite = 'Corvane', funcId = N, funcName = '<instance>',
// DIM = D, maximization = 'F', algId = '<label>', algInfo = '<setup>'"
// (funcId, DIM and algId the format's mandatory ones; maximization = 'F'
// tells IOHanalyzer that lower is better); "%" and a comment naming the
// experiment and the runs' seeds in order; and the raw data's path followed
// by "1:<evaluations>|<best makespan>" per run (the instance number 1: every
// run is of the same instance).
//
// The raw data: per run, the separation line "function evaluation" "current
// f(x)" "best-so-far f(x)" "current af(x)+b" "best af(x)+b", then a line at
// the end of each generation where the best so far improves and one at the
// run's last evaluation: its evaluations (population x generations so far),
// the generation's best, the best so far, and those two again (no transform:
// a = 1, b = 0), separated by single spaces. Runs need their traces
// (--record-trace); failed runs have no result and are left out.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "records/run_record.h"

struct ExportRequest {
  std::string input;                            // a folder of run records (a merged CSV holds no traces)
  std::string out_dir;                          // created when missing
  std::string format = "iohprofiler";           // the only one
  bool grown_folder = false;                    // as ReportRequest's
  std::function<bool(RunRecord&)> select = {};  // as ReportRequest's
  const RecordProblems* problems = nullptr;     // as ReportRequest's
};

// Returns the exit status: 0 written, 1 a file could not be written, 2 the
// request or its input refused (runs without traces among them). Messages
// go to err, a line naming the folder to out.
int RunExport(const ExportRequest& request, std::ostream& out, std::ostream& err);

// The files, each as its path under the output folder and its text, of
// done runs that all carry traces, in the experiment's order.
std::vector<std::pair<std::string, std::string>> IohprofilerFiles(const std::vector<RunRecord>& records);
