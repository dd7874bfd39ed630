// corvane-batch verify: the schedules of a CSV checked against their problem
// by the library's checker, which trusts nothing of the runs.
#pragma once

#include <optional>
#include <ostream>

#include "batch/command_line/command_line.h"
#include "batch/experiment/experiment.h"
#include "library/standard_form.h"

extern const CommandEntry kVerifyCommand;

// The problem (--instance: a bundled instance or a file in any form
// instance_forms.h reads; --benchmark: a built-in benchmark, its name
// checked; --file: a problem data file, read as the window reads it, into
// its grid), or none after saying on err, after prefix, why it is refused.
std::optional<LoadedProblem> ReadProblemToCheck(const ExperimentInstance& problem, const char* prefix,
                                                std::ostream& err);
