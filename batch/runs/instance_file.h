// Problems as corvane-batch reads and writes them beside the window's grid.
// The standard-form reader itself is the library's (library/standard_form.h),
// included here for the callers that read instances.
#pragma once

#include <string>

#include "library/standard_form.h"

class TStringGrid;

// The grid's problem as a problem data file: a line "[m,t,m,t,...,]" per job.
std::string ProblemFileText();

// The problem the grid holds, read as START reads it. Raises
// ProblemFormatError with START's message when START would refuse it.
LoadedProblem ProblemOfGrid(const TStringGrid& grid);
