#include "batch/experiment/experiment_file.h"

#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "batch/vocabulary/usage_error.h"
#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "library/text_input.h"
#include "platform/number_text.h"
#include "platform/printable.h"

namespace {

// An experiment file is read whole within this bound, which no experiment
// comes near.
constexpr std::size_t kMaxExperimentFile = 1024 * 1024;

// Whether the file at path has no folder of its own to take relative paths
// from: standard input (/dev/stdin, even when redirected from a file) or a
// pipe (<(...)).
bool HasNoFolder(const std::string& path) {
  struct stat file {
  }, input{};
  if (stat(path.c_str(), &file) != 0) return false;
  return !S_ISREG(file.st_mode) ||
         (fstat(STDIN_FILENO, &input) == 0 && file.st_dev == input.st_dev && file.st_ino == input.st_ino);
}

class FileReader {
 public:
  // Relative paths are taken from the file's folder, or from the current
  // folder for a file that has none (HasNoFolder).
  FileReader(std::string path, bool no_folder) : path_(std::move(path)) {
    const std::size_t slash = path_.rfind('/');
    folder_ = slash == std::string::npos || no_folder ? "" : path_.substr(0, slash + 1);
  }

  [[noreturn]] void Fail(const toml::node& node, const std::string& what) const {
    throw UsageError(path_ + ":" + std::to_string(node.source().begin.line) + ": " + what);
  }

  // The text of a value that is a text or a number: strings as written,
  // whole numbers in decimals, other numbers with the fewest digits that
  // give them back; nothing for any other value.
  static std::optional<std::string> TextOf(const toml::node& value) {
    if (const auto* text = value.as_string()) return text->get();
    if (const auto* whole = value.as_integer()) return std::to_string(whole->get());
    if (const auto* number = value.as_floating_point()) return ShortestText(number->get());
    return std::nullopt;
  }

  // The texts of a value or a list of values (TextOf).
  std::vector<std::string> Texts(const std::string& key, const toml::node& node) const {
    std::vector<std::string> texts;
    auto add = [&](const toml::node& value) {
      const std::optional<std::string> text = TextOf(value);
      if (!text) Fail(value, key + " takes a text or a number, or a list of them");
      texts.push_back(*text);
    };
    if (const auto* list = node.as_array()) {
      if (list->empty()) Fail(node, key + " is an empty list");
      for (const toml::node& element : *list) add(element);
    } else {
      add(node);
    }
    return texts;
  }

  std::string Text(const std::string& key, const toml::node& node) const {
    const auto* text = node.as_string();
    if (!text) Fail(node, key + " takes a text");
    return text->get();
  }

  // A whole number, refused in the command line's words ("seed needs a
  // whole number from 0 to 59999, not '1.5'"); a text is no number here.
  std::int64_t Whole(const std::string& key, const toml::node& node, std::int64_t low,
                     std::int64_t high) const {
    const auto* whole = node.as_integer();
    if (!whole || whole->get() < low || whole->get() > high) {
      const std::optional<std::string> text = TextOf(node);
      Fail(node, key + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     (text ? ", not '" + PrintableExcerpt(*text) + "'" : std::string()));
    }
    return whole->get();
  }

  // A relative path taken from the file's folder.
  std::string PathOf(const std::string& text) const {
    return text.empty() || text.front() == '/' ? text : folder_ + text;
  }
  // An input: the path from the file's folder when one is there (or, for
  // FILE#NAME, the collection FILE is); otherwise the text as written (a
  // bundled instance's name).
  std::string InputOf(const std::string& text) const {
    struct stat info {};
    if (stat(PathOf(text).c_str(), &info) == 0 || CollectionMemberOf(PathOf(text))) return PathOf(text);
    return text;
  }

  // Calls the key's reader for every key of the table; an unknown key is refused.
  // table_name is empty for the top level.
  void ReadTable(const toml::table& table, const std::string& table_name,
                 const std::map<std::string, std::function<void(const toml::node&)>>& readers) const {
    for (const auto& [key, node] : table) {
      const auto reader = readers.find(std::string(key.str()));
      if (reader == readers.end()) {
        std::string known;
        for (const auto& [known_key, unused] : readers) known += (known.empty() ? "" : ", ") + known_key;
        Fail(node, "unknown key '" + std::string(key.str()) + "'" +
                       (table_name.empty() ? "" : " in [" + table_name + "]") + "; the keys are " + known);
      }
      reader->second(node);
    }
  }

 private:
  std::string path_;
  std::string folder_;  // with its '/', or empty
};

}  // namespace

Experiment ReadExperimentFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  const bool no_folder = HasNoFolder(path);
  // Read as --file reads a problem: a pipe too (standard input), a device
  // refused, within a bound.
  std::string content;
  try {
    ReadFileLines(path, {kMaxExperimentFile, kMaxExperimentFile}, [&](long long, std::string_view line) {
      content.append(line);
      content += '\n';
      return true;
    });
  } catch (const InputError& e) {
    throw UsageError(e.what());
  }
  toml::table document;
  try {
    document = toml::parse(content, path);
  } catch (const toml::parse_error& e) {
    throw UsageError(path + ":" + std::to_string(e.source().begin.line) + ": " +
                     std::string(e.description()));
  }
  const FileReader file(path, no_folder);
  Experiment experiment;
  experiment.file = path;
  bool seeded = false;
  // The bounds of a problem of one's own, given once the instances are known.
  GivenBound bounds[2] = {{"lower_bound", ""}, {"upper_bound", ""}};
  const toml::node* bound_nodes[2] = {nullptr, nullptr};
  auto bound = [&](int which) {
    return [&, which](const toml::node& node) {
      bounds[which].text = std::to_string(file.Whole(bounds[which].option, node, 1, 2147483647));
      bound_nodes[which] = &node;
    };
  };

  // Instances in the order: benchmarks, then standard-form files, then
  // problem data files, each in the order written.
  std::vector<ExperimentInstance> chosen[std::size(kProblemSources)];
  auto instances = [&](int source) {
    return [&, source](const toml::node& node) {
      const ProblemSource from = kProblemSources[source];
      for (const std::string& text : file.Texts(ProblemOption(from) + 2, node)) {
        try {
          AddProblems(chosen[source], from, from == ProblemSource::Benchmark ? text : file.InputOf(text),
                      TextOrigin::ExperimentFile);
        } catch (const UsageError& e) {
          file.Fail(node, e.what());
        }
      }
    };
  };
  auto table = [&](const char* key, const toml::node& node) -> const toml::table& {
    const auto* inner = node.as_table();
    if (!inner) file.Fail(node, std::string(key) + " is a table: [" + key + "]");
    return *inner;
  };
  auto budget = [&](Budget which, const std::string& key) {
    return [&, which, key](const toml::node& node) {
      const std::string name = "budgets." + key;
      const std::vector<std::string> texts = file.Texts(name, node);
      if (texts.size() != 1 || node.is_array()) file.Fail(node, name + " takes one value");
      try {
        SetBudget(experiment.budgets, which, name, texts.front());
      } catch (const UsageError& e) {
        file.Fail(node, e.what());
      }
    };
  };
  // A key is its option's name without the "--", '-' written '_'.
  auto key_of = [](const char* option) {
    std::string key = option + 2;
    std::replace(key.begin(), key.end(), '-', '_');
    return key;
  };

  std::map<std::string, std::function<void(const toml::node&)>> readers = {
      {"seed",
       [&](const toml::node& node) {
         experiment.first_seed = int(file.Whole("seed", node, 0, kSeedCount - 1));
         seeded = true;
       }},
      {"runs",
       [&](const toml::node& node) { experiment.runs = int(file.Whole("runs", node, 1, kSeedCount)); }},
      {"lower_bound", bound(0)},
      {"upper_bound", bound(1)},
      {"out", [&](const toml::node& node) { experiment.out_dir = file.PathOf(file.Text("out", node)); }},
      {"record_trace",
       [&](const toml::node& node) {
         const auto* flag = node.as_boolean();
         if (!flag) file.Fail(node, "record_trace is true or false");
         experiment.record_trace = flag->get();
       }},
      {"setup",
       [&](const toml::node& node) {
         std::map<std::string, std::function<void(const toml::node&)>> setup_readers;
         for (int option = 0; option < kSetupOptionCount; ++option) {
           const std::string key = key_of(kParameterRows[option].option);
           setup_readers[key] = [&, option, key](const toml::node& value) {
             std::vector<std::string> texts = file.Texts("setup." + key, value);
             try {
               SetParameterList(experiment, SetupOption(option), std::move(texts), "setup." + key);
             } catch (const UsageError& e) {
               file.Fail(value, e.what());
             }
           };
         }
         file.ReadTable(table("setup", node), "setup", setup_readers);
       }},
      {"budgets", [&](const toml::node& node) {
         std::map<std::string, std::function<void(const toml::node&)>> budget_readers;
         for (const BudgetOption& option : kBudgetOptions)
           budget_readers[key_of(option.option)] = budget(option.budget, key_of(option.option));
         file.ReadTable(table("budgets", node), "budgets", budget_readers);
       }}};
  for (std::size_t source = 0; source < std::size(kProblemSources); ++source)
    readers[ProblemOption(kProblemSources[source]) + 2] = instances(int(source));
  file.ReadTable(document, "", readers);
  for (const std::vector<ExperimentInstance>& problems : chosen)
    experiment.instances.insert(experiment.instances.end(), problems.begin(), problems.end());
  if (experiment.instances.empty())
    throw UsageError(path + ": no instance: give benchmark, instance or file");
  try {
    GiveBounds(experiment, bounds[0], bounds[1]);
  } catch (const UsageError& e) {
    file.Fail(*(bound_nodes[1] ? bound_nodes[1] : bound_nodes[0]), e.what());
  }
  if (!seeded)
    throw UsageError(path + ": no seed: an experiment names its first seed, so that it runs the same again");
  return experiment;
}
