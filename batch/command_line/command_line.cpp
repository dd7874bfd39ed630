#include "batch/command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <set>

#include "batch/vocabulary/usage_error.h"
#include "platform/nearest_name.h"

namespace {

const OptionEntry& HelpOption() {
  static const OptionEntry option{.name = "--help",
                                  .section = "Help",
                                  .help = "print this help (after a subcommand: the subcommand's) and exit",
                                  .short_name = "-h"};
  return option;
}

}  // namespace

void RefuseEmptyNames(std::initializer_list<const OptionTexts*> options) {
  for (const OptionTexts* option : options)
    if (option->Given() && option->Text().empty()) throw UsageError(option->Name() + " needs a name, not ''");
}

void CommandOptions::Value(const OptionEntry& option, OptionTexts& texts) {
  texts.name_ = option.name;
  options_.push_back(&option);
  bindings_.push_back({&option, &texts, nullptr});
}

void CommandOptions::Flag(const OptionEntry& option, bool& given) {
  options_.push_back(&option);
  bindings_.push_back({&option, nullptr, &given});
}

void CommandOptions::Help() { Flag(HelpOption(), help_); }

void CommandOptions::Words(const char* name, Completion completion, std::vector<std::string>& words) {
  words_name_ = name;
  words_completion_ = completion;
  words_ = &words;
}

// The command line as CLI11 reads it: every option of every command, each
// collecting every text it is given, in order, under its name, which a
// subcommand shares with the runs (an option given before the subcommand's
// word counts for the subcommand when it takes one of that name). An
// option that takes one value (or one list) and was given more is refused;
// the others are each command's to read.
class CommandLineReader {
 public:
  explicit CommandLineReader(std::span<const CommandEntry* const> table)
      : table_(table), options_(table.size()), app_("corvane-batch") {
    for (std::size_t c = 0; c < table.size(); ++c) {
      commands_.push_back(table[c]->make());
      commands_.back()->Bind(options_[c]);
    }
    for (std::size_t c = 0; c < table.size(); ++c) {
      CLI::App* app = c == 0 ? &app_ : app_.add_subcommand(table[c]->name);
      apps_.push_back(app);
      app->set_help_flag();  // --help prints the command's own help text
      app->allow_extras();   // refused below with the program's own message
      const CommandOptions& options = options_[c];
      if (options.words_) app->add_option(options.words_name_, words_)->expected(0, -1);
      for (const CommandOptions::Binding& binding : options.bindings_) {
        const OptionEntry& option = *binding.option;
        if (!binding.texts) {
          const std::string names =
              option.short_name.empty() ? option.name : option.name + "," + option.short_name;
          app->add_flag(names, flags_[option.name]);
          continue;
        }
        // One value each time it is given: a word after it is not taken too.
        app->add_option(option.name, texts_[option.name])
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        if (option.repeatable) repeatable_.insert(option.name);
      }
    }
  }

  ParsedCommandLine Read(const std::vector<std::string>& args) {
    Parse(args);
    std::size_t chosen = 0;
    for (std::size_t c = 1; c < apps_.size(); ++c)
      if (apps_[c]->parsed()) {
        chosen = c;
        break;
      }
    // The command's fields take the texts of its options.
    CommandOptions& options = options_[chosen];
    for (const CommandOptions::Binding& binding : options.bindings_) {
      if (binding.texts)
        binding.texts->texts_ = texts_[binding.option->name];
      else
        *binding.given = flags_[binding.option->name];
    }
    if (options.words_) *options.words_ = words_;
    ParsedCommandLine parsed;
    parsed.entry = table_[chosen];
    parsed.help = options.help_;
    parsed.command = std::move(commands_[chosen]);
    if (!parsed.help) parsed.command->Read();
    return parsed;
  }

 private:
  void Parse(const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
      app_.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
      // A value option takes whatever follows it, so only the last
      // argument can be one without its value.
      throw UsageError(args.back() + " needs a value");
    } catch (const CLI::ParseError& e) {
      throw UsageError(e.what());
    }
    for (std::size_t c = 0; c < apps_.size(); ++c)
      if (!apps_[c]->remaining().empty() && !options_[c].takes_everything_) {
        const std::string word = apps_[c]->remaining().front();
        std::vector<std::string> names;
        if (!word.starts_with('-')) {
          // A word the runs do not take may be a mistyped subcommand.
          if (c == 0)
            for (const CommandEntry* entry : table_.subspan(1)) names.emplace_back(entry->name);
          const std::string nearest = NearestName(word, names);
          throw UsageError("unexpected word '" + word + "'" +
                           (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
        }
        for (const OptionEntry* option : options_[c].options_) names.push_back(option->name);
        const std::string nearest = NearestName(word, names);
        throw UsageError("unknown option '" + word + "'" +
                         (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
      }
    for (const auto& [name, texts] : texts_)
      if (texts.size() > 1 && !repeatable_.contains(name))
        throw UsageError(name + " is given more than once; it takes one value");
  }

  std::span<const CommandEntry* const> table_;
  std::vector<std::unique_ptr<Command>> commands_;
  std::vector<CommandOptions> options_;  // by command, as each bound them; never grows
  CLI::App app_;
  std::vector<CLI::App*> apps_;  // by command: app_, then a subcommand each
  std::vector<std::string> words_;
  std::map<std::string, bool> flags_;
  std::map<std::string, std::vector<std::string>> texts_;
  std::set<std::string> repeatable_;  // the names of options that may be given more than once
};

ParsedCommandLine ReadCommandLine(std::span<const CommandEntry* const> table,
                                  const std::vector<std::string>& args) {
  try {
    return CommandLineReader(table).Read(args);
  } catch (const UsageError& e) {
    ParsedCommandLine refused;
    refused.usage_error = e.what();
    return refused;
  }
}

CommandOptionList OptionsOf(const CommandEntry& entry) {
  CommandOptions options;
  entry.make()->Bind(options);
  return {entry.name, options.Options(), options.WordsCompletion()};
}
