// corvane-batch-options: writes what the build makes from the options of
// the table of commands.
//
//   corvane-batch-options manual TEMPLATE OUT   the manual page: each line
//       '.\" OPTIONS COMMAND [SECTION]' of TEMPLATE replaced by the option
//       list of that command ("runs" or a subcommand) and section
//   corvane-batch-options completion OUT        the bash completion
//
// OUT is written whole or not at all.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/command_line/option_table.h"
#include "batch/commands/command_table.h"

namespace {

// The options of every command, the runs' first.
std::vector<CommandOptionList> OptionLists() {
  std::vector<CommandOptionList> lists;
  for (const CommandEntry* entry : CommandTable()) lists.push_back(OptionsOf(*entry));
  return lists;
}

// The manual page with its option lists in place, or an error naming the
// marker that names no command, or the option that no marker lists.
std::string Manual(std::istream& in, std::string& error) {
  const std::vector<CommandOptionList> commands = OptionLists();
  const std::string marker = ".\\\" OPTIONS ";
  std::set<std::pair<std::string, std::string>> listed;
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.starts_with(marker)) {
      out += line + "\n";
      continue;
    }
    const std::string rest = line.substr(marker.size());
    const std::size_t blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    const std::string section = blank == std::string::npos ? "" : rest.substr(blank + 1);
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandOptionList& c) { return c.name == word; });
    if (command == commands.end()) {
      error = "no command '" + word + "' in: " + line;
      return "";
    }
    const std::string list = ManualList(command->options, section);
    if (list.empty()) {
      error = "no options listed by: " + line;
      return "";
    }
    out += list;
    listed.emplace(word, section);
  }
  // The runs' options in their sections; a subcommand's own.
  for (const CommandOptionList& command : commands)
    for (const OptionEntry* option : command.options)
      if ((&command == &commands.front() || option->section.empty()) &&
          !listed.contains({command.name, option->section})) {
        error = "no line lists " + option->name + " of " + command.name;
        return "";
      }
  return out;
}

// Writes the text into a new file beside OUT, renamed over OUT once whole.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  std::string text, error;
  std::string out;
  if (what == "manual" && argc == 4) {
    std::ifstream in(argv[2]);
    if (!in) {
      std::cerr << "corvane-batch-options: cannot read " << argv[2] << "\n";
      return 1;
    }
    text = Manual(in, error);
    out = argv[3];
  } else if (what == "completion" && argc == 3) {
    text = CompletionScript(OptionLists());
    out = argv[2];
  } else {
    std::cerr << "usage: corvane-batch-options manual TEMPLATE OUT | completion OUT\n";
    return 2;
  }
  if (!error.empty()) {
    std::cerr << "corvane-batch-options: " << argv[2] << ": " << error << "\n";
    return 1;
  }
  if (!WriteWhole(out, text)) {
    std::cerr << "corvane-batch-options: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
