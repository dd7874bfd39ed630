// Every option of corvane-batch, declared once: the command line is parsed
// from this table, and --help, the manual page's option lists and the bash
// completion are made from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The commands, in the order of Command (batch_options.h): the runs (no
// subcommand word) and the subcommands.
inline constexpr const char* kCommandWords[] = {"", "merge", "verify", "report", "convert", "gantt"};
inline constexpr int kCommandCount = 6;

// A bit per command, for the commands an option belongs to.
enum CommandBits : unsigned {
  kRuns = 1U << 0,
  kMerge = 1U << 1,
  kVerify = 1U << 2,
  kReport = 1U << 3,
  kConvert = 1U << 4,
  kGantt = 1U << 5,
  kEveryCommand = (1U << kCommandCount) - 1,
};

// What the completion offers for an option's value.
enum class Completion { Nothing, Words, File, Folder, Instance };

struct OptionEntry {
  const char* name;   // "--benchmark"
  const char* value;  // its value as the help writes it ("N", "ft06|ft10|ft20"); nullptr: a flag
  const char* words;  // the values the completion offers, separated by blanks
  Completion completion;
  unsigned commands;  // CommandBits: the commands that take it
  // Where the help and the manual page list it: a section of the runs'
  // help ("Problem", "Runs", ...) for an option of the runs, the
  // subcommand's own list otherwise.
  const char* section;
  const char* help;                  // what it does, one paragraph
  bool repeatable = false;           // may be given more than once; others take one value
  const char* short_name = nullptr;  // "-h"
};

// The table, in the order the help lists the options. A name is there at
// most once for each command.
std::span<const OptionEntry> OptionTable();

// The options of the command (by its index in kCommandWords).
bool TakesOption(const OptionEntry& option, int command);

// The help's list of the command's options in the section ("" for a
// subcommand's own options): each as "  --name VALUE  help", the help
// wrapped to the screen.
std::string HelpList(int command, std::string_view section);

// The manual page's entries of the same options, in roff.
std::string ManualList(int command, std::string_view section);

// The bash completion of corvane-batch, per command.
std::string CompletionScript();
