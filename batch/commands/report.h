// corvane-batch report: an experiment's tables, figures and web page, made
// by the analysis layer's RunReport.
#pragma once

#include <ostream>

#include "batch/command_line/batch_options.h"

// With --experiment FILE, of the folder's records exactly the runs of that
// experiment, numbered as it numbers them. Returns the exit status.
int RunReportProgram(const BatchOptions& options, std::ostream& out, std::ostream& err);
