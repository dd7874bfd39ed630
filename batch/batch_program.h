// corvane-batch: carries out a command line in the window, which is built
// but never shown (Form1 must exist). Returns the exit status: 0 done, 1 an
// output could not be written, 2 a refusal or a bad command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
