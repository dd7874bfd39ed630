// corvane-batch bounds: what a bounds file changes against the bounds Corvane
// carries; and --bounds FILE, with which the runs, experiments and merge take
// its bounds in their place.
#pragma once

#include "batch/command_line/command_line.h"

extern const CommandEntry kBoundsCommand;

// --bounds FILE, in the section Problem of the runs' help; the experiment's
// reader reads it (GiveBoundsFile, experiment/experiment.h).
extern const OptionEntry kBoundsOption;
