// The declaration of an option, each made once in the file of the command
// (or the options shared by several) that takes it, and what is made from
// the options of the commands: their --help lists, the manual page's lists
// and the bash completion.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the completion offers for an option's value or a command's words.
enum class Completion { Nothing, Words, File, Folder, Instance };

struct OptionEntry {
  std::string name{};   // "--benchmark"
  std::string value{};  // its value as the help writes it ("N", "ft06|ft10|ft20"); empty: a flag
  std::string words{};  // the values the completion offers, separated by blanks
  Completion completion = Completion::Nothing;
  // Where the help and the manual page list it: a section of the runs' help
  // ("Problem", "Runs", ...) for an option of the runs, empty for a
  // subcommand's own.
  std::string section{};
  std::string help{};  // what it does, one paragraph
  // Takes a comma-separated list: after a comma the completion offers the
  // words (or instances) not yet in it.
  bool list = false;
  // May be given more than once; the others take one value (or one list).
  bool repeatable = false;
  std::string short_name{};  // "-h"
};

// The option with a value that is one of the words (or, for a list option,
// several of them): the help writes them "png|svg|pdf", the completion
// offers them.
OptionEntry ChoiceOption(OptionEntry option, const std::vector<std::string>& words);

// The options of a command as its help, its manual page and the completion
// list them.
struct CommandOptionList {
  std::string name;  // its word; "runs" for the program's own options, which are listed first
  std::vector<const OptionEntry*> options;  // in the order its help lists them
  // What the words that are no option's complete to (merge's folders);
  // Nothing when it takes none.
  Completion words = Completion::Nothing;
};

// The help's list of the options of a section ("" for a subcommand's own):
// each as "  --name VALUE  help", the help wrapped to the screen.
std::string HelpList(std::span<const OptionEntry* const> options, std::string_view section);

// The help text with each "{Section}" replaced by the options' list of that
// section ("{options}": a subcommand's own), and each of `more` by its text.
std::string FilledHelp(std::string text, std::span<const OptionEntry* const> options,
                       const std::map<std::string, std::string>& more = {});

// The manual page's entries of the same options, in roff.
std::string ManualList(std::span<const OptionEntry* const> options, std::string_view section);

// The bash completion of corvane-batch: the runs' options first, then each
// subcommand's.
std::string CompletionScript(std::span<const CommandOptionList> commands);
