// corvane-batch: carries out a command line in the window, which is built
// but never shown (Form1 must exist); worker processes make the runs.
// Returns the exit status (posix/exit_status.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line/batch_options.h"

int RunBatchProgram(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err);
// The command line read first.
int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the command line draws pictures, and so needs the fonts: report
// draws its figures, gantt its chart; false for a command line it refuses. Needs no
// application object.
bool ProgramDraws(const ParsedCommandLine& command_line);
