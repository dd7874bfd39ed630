// corvane-batch's commands, each in files of its own in commands/ that
// declare its options, read them, give its help text and carry it out,
// found through one table. Worker processes make the runs. A worker
// (commands/worker_command.h) is no command a user gives: the program is
// one when kWorkerVariable is set.
#pragma once

#include <exception>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "batch/command_line/command_line.h"

// The runs' command line first, then the subcommands in the order the
// runs' help lists them.
std::span<const CommandEntry* const> CommandTable();

// The command line read against the table.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The command's --help text.
std::string HelpText(const CommandEntry& entry);

// Carries out the command line; returns the exit status.
int RunBatchProgram(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err);
// The command line read first.
int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the command line draws pictures, and so needs the fonts and Qt
// (corvane-batch-draw): report draws its figures, gantt its chart, the runs
// with --charts their windows' charts; false for a command line it refuses.
bool ProgramDraws(const ParsedCommandLine& command_line);

// Whether the command line makes runs, and so starts workers; false for a
// command line it refuses. Needs no application object.
bool ProgramStartsWorkers(const ParsedCommandLine& command_line);

// The one map from a failure a command raises to the exit status it ends
// with, told on err: a refused command line or input kRefused, a run that
// failed kRunFailed (told where it failed), exhausted memory (a thread the
// system cannot make for it too) kMemoryExhausted with the window's message.
// Rethrows any other failure.
int FailureStatus(const std::exception_ptr& failure, std::ostream& err);

// What the program returns, run whole: memory that runs out anywhere in it,
// the reading of its command line included, ends it with kMemoryExhausted
// and the window's message on err, not with an abort.
int StatusOfProgram(const std::function<int()>& program, std::ostream& err);
