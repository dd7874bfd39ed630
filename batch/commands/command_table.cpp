/*
 * Turns a command line into an exit status: the arguments are read against one table of commands,
 * the command found prints its help or runs, and the failures it throws are mapped to statuses in
 * one place. The table's first entry is the runs' own command line, and the help texts rely on
 * that when they list the rest as subcommands. Two queries tell from the parsed line, before
 * anything is run, whether it draws pictures or starts workers.
 */
#include "batch/commands/command_table.h"

#include <new>
#include <system_error>

#include "batch/commands/bounds_command.h"
#include "batch/commands/convert_command.h"
#include "batch/commands/drawing_commands.h"
#include "batch/commands/merge_command.h"
#include "batch/commands/runs_command.h"
#include "batch/commands/verify_command.h"
#include "batch/posix/checked_output.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"
#include "batch/vocabulary/usage_error.h"
#include "engine/texts.h"
#include "platform/exit_status.h"

namespace {

// Holds addresses, which are constants, so the table is complete before the entries in other files
// are initialized. kRunsCommand must stay first: subspan(1) skips it below.
constexpr const CommandEntry* kCommands[] = {&kRunsCommand,   &kMergeCommand,   &kVerifyCommand,
                                             &kReportCommand, &kConvertCommand, &kGanttCommand,
                                             &kExportCommand, &kBoundsCommand};

// The runs' help lists each subcommand with its line.
std::string SubcommandLines() {
  std::string lines;
  for (const CommandEntry* entry : CommandTable().subspan(1)) {
    std::string line = std::string("  ") + entry->name;
    // Pads to a column: "  bounds" has 8 characters and gets 12 blanks. A name of more than 18
    // characters would be cut.
    line.resize(20, ' ');
    lines += line + entry->summary + ": corvane-batch " + entry->name + " --help\n";
  }
  return lines;
}

// The runs' usage, a line per subcommand.
std::string SynopsisLines() {
  std::string lines;
  // Seven blanks, the width of "Usage: ", line these up under the first usage line.
  for (const CommandEntry* entry : CommandTable().subspan(1))
    lines += std::string("       corvane-batch ") + entry->synopsis + "\n";
  return lines;
}

}  // namespace

std::span<const CommandEntry* const> CommandTable() { return kCommands; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  return ReadCommandLine(CommandTable(), args);
}

std::string HelpText(const CommandEntry& entry) {
  return FilledHelp(
      entry.help(), OptionsOf(entry).options,
      {{"Subcommands", SubcommandLines()}, {"Synopses", SynopsisLines()}, {"Synopsis", entry.synopsis}});
}

int RunBatchProgram(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err) {
  const WriteSignalsIgnored write_signals;
  // Tested first, since a refused command line has no command to run.
  if (!command_line.command) {
    err << "corvane-batch: " << command_line.usage_error << "\nTry 'corvane-batch --help'.\n";
    return kRefused;
  }
  if (command_line.help) {
    out << HelpText(*command_line.entry);
    return FlushStandardOutput(out, err);
  }
  // Only the run is inside this try. Memory that runs out while the line is read or the help is
  // made is left to StatusOfProgram.
  try {
    return command_line.command->Run(out, err);
  } catch (...) {
    return FailureStatus(std::current_exception(), err);
  }
}

int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunBatchProgram(ParseCommandLine(args), out, err);
}

// Rethrows the stored exception to sort it by type. A system_error with another code, or a type
// not listed, leaves this function as an exception.
int FailureStatus(const std::exception_ptr& failure, std::ostream& err) {
  try {
    std::rethrow_exception(failure);
  } catch (const UsageError& e) {
    err << "corvane-batch: " << e.what() << '\n' << std::flush;
    return kRefused;
  } catch (const Refusal& refusal) {
    WriteRefusal(err, refusal);
    return kRefused;
  } catch (const RunFailure&) {
    return kRunFailed;
  } catch (const std::bad_alloc&) {
    // As the window ends when a run finds no memory: its message, then the
    // status the parent takes for it.
    err << kStartNoMemoryMessage << '\n' << std::flush;
    return kMemoryExhausted;
  } catch (const std::system_error& e) {
    // A thread the system cannot make: no memory for its stack.
    if (e.code() != std::errc::resource_unavailable_try_again) throw;
    err << kStartNoMemoryMessage << '\n' << std::flush;
    return kMemoryExhausted;
  }
}

// Catches just the two types that can mean exhausted memory; others pass to the caller, as does a
// system_error that FailureStatus throws again.
int StatusOfProgram(const std::function<int()>& program, std::ostream& err) {
  try {
    return program();
  } catch (const std::bad_alloc&) {
    return FailureStatus(std::current_exception(), err);
  } catch (const std::system_error&) {
    return FailureStatus(std::current_exception(), err);
  }
}

bool ProgramDraws(const ParsedCommandLine& command_line) {
  // A command line refused draws nothing: RunBatchProgram says why.
  if (!command_line.command || command_line.help) return false;
  // For most commands the entry's draws flag settles it, but the runs draw only with some options,
  // so their command object is asked.
  const auto* runs = dynamic_cast<const RunsCommand*>(command_line.command.get());
  return command_line.entry->draws || (runs && runs->SavesCharts());
}

bool ProgramStartsWorkers(const ParsedCommandLine& command_line) {
  // The cast of a null command gives null, so a refused command line yields false without a test
  // of its own.
  const auto* runs = dynamic_cast<const RunsCommand*>(command_line.command.get());
  return runs && !command_line.help && runs->StartsWorkers();
}
