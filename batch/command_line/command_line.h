// corvane-batch's command line, read once with CLI11 against a table of
// commands. Each command, in its file in commands/, binds its options to
// the fields of its own (every option collects every text it is given, so
// that its reader can refuse what it must with the program's own message),
// reads them into its request, and is carried out.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_line/option_table.h"

// The texts a value option was given, in order: one unless the option is
// repeatable (the command line refuses more), and its name.
class OptionTexts {
 public:
  bool Given() const { return !texts_.empty(); }
  const std::string& Text() const { return texts_.front(); }  // the first; Given() first
  const std::vector<std::string>& All() const { return texts_; }
  const std::string& Name() const { return name_; }

 private:
  friend class CommandOptions;
  friend class CommandLineReader;
  std::vector<std::string> texts_;
  std::string name_;
};

// Raises UsageError "OPTION needs a name, not ''" for a file or folder
// option given an empty text (--out "$UNSET"), which names nothing to
// write: refused rather than passed over or taken as the current folder.
void RefuseEmptyNames(std::initializer_list<const OptionTexts*> options);

// What a command's Bind is given: each of its options bound to the field
// that takes its texts, in the order its help lists them.
class CommandOptions {
 public:
  void Value(const OptionEntry& option, OptionTexts& texts);
  void Flag(const OptionEntry& option, bool& given);
  // --help (-h), which every command takes, at the place it lists it.
  void Help();
  // The words that are no option's (merge's folders, verify's schedule
  // file), and what the completion offers for them.
  void Words(const char* name, Completion completion, std::vector<std::string>& words);
  // The command takes whatever follows its word, options of any name among
  // it: a command whose command line this program hands whole to another.
  void TakeEverything() { takes_everything_ = true; }

  const std::vector<const OptionEntry*>& Options() const { return options_; }
  Completion WordsCompletion() const { return words_completion_; }

 private:
  friend class CommandLineReader;
  struct Binding {
    const OptionEntry* option;
    OptionTexts* texts;  // a value option's; null for a flag
    bool* given;         // a flag's
  };
  std::vector<const OptionEntry*> options_;
  std::vector<Binding> bindings_;
  bool help_ = false;
  bool takes_everything_ = false;
  const char* words_name_ = nullptr;
  Completion words_completion_ = Completion::Nothing;
  std::vector<std::string>* words_ = nullptr;
};

// One of corvane-batch's commands, as its file in commands/ makes it.
class Command {
 public:
  virtual ~Command() = default;
  virtual void Bind(CommandOptions& options) = 0;
  // After the command line is parsed, unless it asks for --help: its texts
  // read into its request. Raises UsageError saying what is wrong.
  virtual void Read() = 0;
  // Returns the exit status (platform/exit_status.h); may raise UsageError,
  // Refusal, RunFailure and std::bad_alloc, which FailureStatus tells.
  virtual int Run(std::ostream& out, std::ostream& err) const = 0;
  // What the command line asks for, as the table names it; "experiment"
  // for the runs of an experiment.
  virtual std::string_view Name() const = 0;
};

// A command's word, what it does and its usage: what its entry and the runs'
// --help tell of it.
struct CommandWords {
  const char* name;      // the subcommand's word; "runs" for the program's own options
  const char* summary;   // what it does, as the runs' --help lists the subcommands
  const char* synopsis;  // its usage, as the runs' --help lists it ("merge DIR... [--csv FILE] ...")
};

struct CommandEntry {
  const char* name;      // the subcommand's word; "runs" for the program's own options
  const char* summary;   // what it does, as the runs' --help lists the subcommands
  const char* synopsis;  // its usage, as the runs' --help lists it ("merge DIR... [--csv FILE] ...")
  bool draws;            // draws pictures, and so needs the fonts (and Qt: corvane-batch-draw)
  // Its --help text, with "{Section}" where its options of that section are
  // listed ("{options}": a subcommand's own); null for a command whose
  // command line is handed whole to the program that draws, which answers
  // its --help.
  std::string (*help)();
  std::unique_ptr<Command> (*make)();
};

// A command line read once, for everything that asks about it.
struct ParsedCommandLine {
  const CommandEntry* entry = nullptr;  // null when the command line is refused
  std::unique_ptr<Command> command;     // its texts read unless it asks for help
  bool help = false;                    // --help: print the command's help
  std::string usage_error;              // why it is refused
};

// Reads the command line against the table, whose first row takes the
// program's own options and the others a subcommand word each. Needs no
// application object.
ParsedCommandLine ReadCommandLine(std::span<const CommandEntry* const> table,
                                  const std::vector<std::string>& args);

// The command's options, in the order its help lists them.
CommandOptionList OptionsOf(const CommandEntry& entry);
