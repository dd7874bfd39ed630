// corvane-batch's runs of one problem and one setup: the window's START
// path in worker processes, the log, table, JSON, trace and schedules.
#pragma once

#include <ostream>

#include "batch/command_line/batch_options.h"

// Checks the problem, the parameters and every output before the first run,
// then makes the runs in options.jobs workers and writes what they found; with
// --write-problem-file writes the problem's data file instead. Raises
// UsageError and Refusal for refused input. Returns the exit status.
int RunRunsProgram(const BatchOptions& options, std::ostream& out, std::ostream& err);
