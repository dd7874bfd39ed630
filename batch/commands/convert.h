// corvane-batch convert: a problem written in another form.
#pragma once

#include <ostream>

#include "batch/command_line/batch_options.h"

// Reads the problem (--instance: a bundled instance or a file in any form
// the library reads, up to the bundled instances' size, since nothing is
// run; --benchmark: a built-in benchmark) and writes it in the form
// convert_to: "standard", "taillard" (without headings) or "dat", the
// window's problem data file as --write-problem-file writes it, whole or not
// at all. Returns the exit status: kDone, kRefused for a problem refused,
// kOutputFailed when the file cannot be written.
int RunConvertProgram(const BatchOptions& options, std::ostream& err);
