// corvane-batch's command line carried out in the test process, whose window
// makes the checks (the runs are made by the worker program the test sets):
// the exit status and what it wrote.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/commands/command_table.h"
#include "batch/commands/runs_command.h"

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome Batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunBatchProgram(args, out, err);
  return {status, out.str(), err.str()};
}

// The experiment a runs' command line defines (that of one problem and one
// setup too); the command line must be one the program takes.
inline Experiment CommandLineExperiment(const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  const auto* runs = dynamic_cast<const RunsCommand*>(parsed.command.get());
  if (!runs) throw std::runtime_error("not a runs' command line: " + parsed.usage_error);
  return runs->Defined();
}
