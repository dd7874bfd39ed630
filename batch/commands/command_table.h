// corvane-batch's commands, each in a file of its own in commands/, found
// through one table: the name, a line that says what it does, and the
// entry. The program carries out a command line through it in the window,
// which is built but never shown (Form1 must exist); worker processes make
// the runs. A worker (commands/worker.h) is no command a user gives: the
// program is one when kWorkerVariable is set.
#pragma once

#include <exception>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "batch/command_line/batch_options.h"

struct CommandEntry {
  Command command;
  const char* name;
  const char* summary;
  bool draws;  // draws pictures, and so needs the fonts
  // Returns the exit status (platform/exit_status.h); may raise UsageError,
  // Refusal and std::bad_alloc, which RunBatchProgram tells.
  int (*run)(const BatchOptions& options, std::ostream& out, std::ostream& err);
};

std::span<const CommandEntry> CommandTable();

// The command the options ask for: a subcommand, an experiment's runs or
// the runs of one problem and one setup.
const CommandEntry& CommandOf(const BatchOptions& options);

// Carries out the command line; returns the exit status.
int RunBatchProgram(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err);
// The command line read first.
int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the command line draws pictures, and so needs the fonts: report
// draws its figures, gantt its chart; false for a command line it refuses.
// Needs no application object.
bool ProgramDraws(const ParsedCommandLine& command_line);

// The one map from a failure a command raises to the exit status it ends
// with, told on err: a refused command line or input kRefused, a run that
// failed kRunFailed (told where it failed), exhausted memory
// kMemoryExhausted with the window's message. Rethrows any other failure.
int FailureStatus(const std::exception_ptr& failure, std::ostream& err);
// Whether the command line makes runs, and so starts workers; false for a
// command line it refuses. Needs no application object.
bool ProgramStartsWorkers(const ParsedCommandLine& command_line);
