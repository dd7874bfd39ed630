// corvane-batch verify: the schedules of a CSV checked against their problem
// by the library's checker, which trusts nothing of the runs.
#pragma once

#include <optional>
#include <ostream>

#include "batch/command_line/batch_options.h"
#include "library/standard_form.h"

// The problem of options (--instance, --benchmark or --file), or none after
// saying on err, after prefix, why it is refused.
std::optional<LoadedProblem> ReadProblemToCheck(const BatchOptions& options, const char* prefix,
                                                std::ostream& err);

// Reads the problem (--instance: a bundled instance or a file in any form
// instance_forms.h reads;
// --file: a problem data file, read as the window reads it, into its grid),
// checks every seed's schedule and prints a line per seed. Returns the exit
// status: kDone when every schedule is valid, kScheduleInvalid when one is
// not, kRefused for a problem or file refused.
int RunVerifyProgram(const BatchOptions& options, std::ostream& out, std::ostream& err);
