// corvane-batch's command line carried out in the test process, whose window
// makes the checks (the runs are made by the worker program the test sets):
// the exit status and what it wrote.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "batch/commands/command_table.h"

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome Batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunBatchProgram(args, out, err);
  return {status, out.str(), err.str()};
}
