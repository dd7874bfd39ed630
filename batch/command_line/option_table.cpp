/*
 * Renders option entries as text in three forms: the lists of --help, the lists of a roff manual
 * page and a bash completion script. The two kinds of list pick the entries of one section and
 * keep the order they are given, and FilledHelp puts such help lists into a template. ChoiceOption
 * prepares an entry whose value is one of a set of words, filling the fields that the lists and
 * the script read later. Nothing is kept between calls.
 */
#include "batch/command_line/option_table.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr std::size_t kHelpWidth = 78;
constexpr std::size_t kHelpIndent = 20;  // where an option's help starts

// The words of the text, wrapped into lines of at most kHelpWidth, the first
// starting at column `first`, the others at kHelpIndent.
std::string Wrapped(const std::string& text, std::size_t first) {
  // Reading word by word drops the text's own line breaks and runs of spaces.
  std::istringstream words(text);
  std::string out, word;
  std::size_t column = first;
  bool line_empty = true;
  while (words >> word) {
    // The 1 is the space before the word. At column 70 a word of 7 letters ends at 78 and stays;
    // one of 8 would reach 79 and goes to the next line. A word too long for any line is put on an
    // empty one uncut, which is why line_empty is tested first.
    if (!line_empty && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(kHelpIndent, ' ');
      column = kHelpIndent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  return out;
}

// The text as roff: backslashes escaped, dashes as minus signs where they
// begin an option, and no line that starts with a control character.
std::string Roff(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A dash inside a word stays a hyphen, while both dashes of an option are escaped, the second
    // because it follows a dash: --out becomes \-\-out, and "comma-separated" is unchanged.
    if (c == '\\')
      out += "\\e";
    else if (c == '-' &&
             (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '(' || text[i - 1] == '"'))
      out += "\\-";
    else
      out += c;
  }
  // roff takes a line that begins with a dot or an apostrophe as a request; \& prints nothing but
  // keeps that character from being first.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// For the shell, so the words must hold no single quote, which would end the quoting.
std::string Quoted(const std::string& words) { return "'" + words + "'"; }

// What the completion does for a value or a word of this kind, of a list
// of them or of one.
std::string CompletionAction(Completion completion, const std::string& words, bool list) {
  switch (completion) {
    case Completion::Words:
      // compgen matches the whole of what is typed, which fails after a comma; the script's own
      // function completes only the last element.
      if (list) return "_corvane_batch_list " + Quoted(words);
      return "mapfile -t COMPREPLY < <(compgen -W " + Quoted(words) + " -- \"$cur\")";
    case Completion::File:
      return "_filedir";
    case Completion::Folder:
      return "_filedir -d";
    case Completion::Instance:
      return list ? "_corvane_batch_instances list" : "_corvane_batch_instances";
    case Completion::Nothing:
      break;
  }
  // The shell's command that does nothing. The branch around it still returns, so no option names
  // are offered where a value is expected.
  return ":";
}

}  // namespace

OptionEntry ChoiceOption(OptionEntry option, const std::vector<std::string>& words) {
  // The words a and b give the value "a|b" for the help and the words "a b" for the script, where
  // spaces separate them, so a word can hold none. Both are appended to what the entry already
  // has.
  for (const std::string& word : words) {
    option.value += (option.value.empty() ? "" : "|") + word;
    option.words += (option.words.empty() ? "" : " ") + word;
  }
  option.completion = Completion::Words;
  return option;
}

std::string HelpList(std::span<const OptionEntry* const> options, std::string_view section) {
  std::string out;
  for (const OptionEntry* option : options) {
    if (option->section != section) continue;
    std::string head = "  ";
    if (!option->short_name.empty()) head += option->short_name + ", ";
    head += option->name;
    if (!option->value.empty()) head += " " + option->value;
    // At least two spaces must separate the option from its help. "  --lower-bound N" is 17 long
    // and is padded to 20; "  --instance NAME|PATH" is 22, so its help starts at 24 and only the
    // following lines return to column 20.
    if (head.size() + 2 > kHelpIndent) {
      head += "  ";
    } else {
      head.resize(kHelpIndent, ' ');
    }
    out += head + Wrapped(option->help, head.size()) + "\n";
  }
  return out;
}

std::string FilledHelp(std::string text, std::span<const OptionEntry* const> options,
                       const std::map<std::string, std::string>& more) {
  // Every '{' in the text needs its '}'. A name in `more` wins over a section, and one that is
  // neither is replaced by nothing.
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
    const std::size_t close = text.find('}', open);
    const std::string name = text.substr(open + 1, close - open - 1);
    const auto given = more.find(name);
    const std::string list =
        given != more.end() ? given->second : HelpList(options, name == "options" ? "" : name);
    text.replace(open, close - open + 1, list);
    // Continues after the inserted list, so a brace in an option's help is not taken for a
    // placeholder.
    open += list.size();
  }
  return text;
}

std::string ManualList(std::span<const OptionEntry* const> options, std::string_view section) {
  std::string out;
  for (const OptionEntry* option : options) {
    if (option->section != section) continue;
    out += ".TP\n";
    std::string tag = !option->short_name.empty() ? ".BR " + Roff(option->short_name) + " \", \" " : ".B ";
    tag += Roff(option->name);
    if (!option->value.empty()) {
      // A list of values in bold, as it is typed; a placeholder in italics.
      const bool words = !option->words.empty();
      // Swaps the macro at the front for one that alternates fonts, keeping its arguments: .B
      // \-\-seed becomes .BI \-\-seed " N". These macros join their arguments without a gap, hence
      // the space inside the quotes.
      tag = (words ? ".BR " : ".BI ") + tag.substr(tag.find(' ') + 1) + " \" " + Roff(option->value) + "\"";
    }
    std::string help = Roff(option->help);
    // The help must not be empty, and must not end in a full stop, as one is added below. The cast
    // is needed because toupper is undefined for a negative char.
    help.front() = char(std::toupper(static_cast<unsigned char>(help.front())));
    out += tag + "\n" + help + ".\n";
  }
  return out;
}

std::string CompletionScript(std::span<const CommandOptionList> commands) {
  std::string cases, lists, subcommands;
  // The commands whose words complete alike, by what they complete to, in
  // the order first met.
  std::vector<std::pair<Completion, std::string>> words;
  for (const CommandOptionList& command : commands) {
    std::string names;
    for (const OptionEntry* option : command.options) {
      names += (names.empty() ? "" : " ") + option->name;
      if (!option->short_name.empty()) names += " " + option->short_name;
      // A flag takes no value, so after it the script goes on to complete as usual.
      if (option->value.empty()) continue;
      cases += "    \"" + command.name + " " + option->name + "\")\n      " +
               CompletionAction(option->completion, option->words, option->list) + "\n      return ;;\n";
    }
    lists += "    " + command.name + ") options=" + Quoted(names) + " ;;\n";
    // The first command is the program's own options, which have no word to type. Its name must be
    // "runs", the command the script assumes when the first word is no subcommand.
    if (&command != &commands.front()) subcommands += (subcommands.empty() ? "" : " ") + command.name;
    if (command.words == Completion::Nothing) continue;
    // Commands that complete alike share one branch, their names joined by " | " as a shell
    // pattern.
    auto same =
        std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == command.words; });
    if (same == words.end())
      words.emplace_back(command.words, command.name);
    else
      same->second += " | " + command.name;
  }
  std::string word_cases;
  for (const auto& [completion, names] : words)
    word_cases += "      " + names + ") " + CompletionAction(completion, "", false) + "; return ;;\n";
  // The order of the steps in _corvane_batch matters: the value of the preceding option comes
  // first, then the subcommand, then the command's other words, and the options last. After "merge
  // --csv" the case "merge --csv" decides and returns. The first word counts as the command only
  // once the cursor is past it. In a list, "la01,ta" keeps "la01," as typed and offers
  // "la01,ta15", but not la01 again.
  return "# shellcheck shell=bash\n"
         "# Bash completion of corvane-batch, made at build time from its table of options.\n"
         "\n"
         "# The words ($1) that may follow the elements of a comma-separated list\n"
         "# typed so far: those not among them, each after them.\n"
         "_corvane_batch_list() {\n"
         "  local typed='' word\n"
         "  [[ $cur == *,* ]] && typed=${cur%,*},\n"
         "  for word in $1; do\n"
         "    [[ $word == \"${cur##*,}\"* && \",$typed\" != *\",$word,\"* ]] && "
         "COMPREPLY+=(\"$typed$word\")\n"
         "  done\n"
         "}\n"
         "\n"
         "# A bundled instance's name, or a file; in a list (list), after a comma,\n"
         "# the names not yet in it.\n"
         "_corvane_batch_instances() {\n"
         "  local names\n"
         "  names=$(\"${words[0]}\" --list-instances 2>/dev/null | awk '$6 == \"closed\" || $6 == \"open\" { "
         "print $1 }')\n"
         "  if [[ ${1-} == list && $cur == *,* ]]; then\n"
         "    _corvane_batch_list \"$names\"\n"
         "    return\n"
         "  fi\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"$names\" -- \"$cur\")\n"
         "  _filedir\n"
         "}\n"
         "\n"
         "_corvane_batch() {\n"
         "  local cur prev words cword\n"
         "  _init_completion || return\n"
         "\n"
         "  local commands=" +
         Quoted(subcommands) +
         "\n"
         "  local command=runs\n"
         "  if ((cword > 1)) && [[ \" $commands \" == *\" ${words[1]} \"* ]]; then command=${words[1]}; fi\n"
         "\n"
         "  case \"$command $prev\" in\n" +
         cases +
         "  esac\n"
         "\n"
         "  if ((cword == 1)) && [[ $cur != -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$commands\" -- \"$cur\")\n"
         "    return\n"
         "  fi\n"
         "  if [[ $cur != -* ]]; then\n"
         "    case $command in\n" +
         word_cases +
         "    esac\n"
         "  fi\n"
         "  local options\n"
         "  case $command in\n" +
         lists +
         "  esac\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "}\n"
         "complete -F _corvane_batch corvane-batch\n";
}
