#include "batch/experiment/experiment.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "library/chart_names.h"
#include "library/large_instances.h"
#include "library/text_input.h"
#include "platform/printable.h"
#include "platform/sha256.h"
#include "records/record_folder.h"

namespace {

// The large set when it is installed and can be read.
const LargeInstanceSet* ReadableLargeSet() {
  try {
    return InstalledLargeInstanceSet();
  } catch (const InputError&) {
    return nullptr;
  }
}

// The name of the instance Corvane carries bounds for that the experiment's
// instance is, if any: a built-in benchmark by its name, an --instance
// argument that names a bundled instance or one of the large set.
std::optional<std::string> CarriedName(const ExperimentInstance& instance) {
  switch (instance.source) {
    case ProblemSource::Benchmark:
      return instance.text;
    case ProblemSource::Instance:
      if (const BundledInstance* bundled = BundledInstanceNamed(instance.text)) return bundled->name;
      try {
        if (const LargeInstance* large = LargeInstanceNamed(instance.text)) return large->name;
      } catch (const InputError&) {
        // A large set that cannot be read refuses the instance when it is read.
      }
      break;
    case ProblemSource::File:
    case ProblemSource::None:
      break;
  }
  return std::nullopt;
}

}  // namespace

ProblemBounds BoundsOf(const Experiment& experiment, int instance) {
  const GivenBoundsFile* file = experiment.bounds_file.get();
  ProblemBounds bounds;
  if (file) bounds.file = file->absolute;
  if (const std::optional<std::string> name = CarriedName(experiment.instances[instance])) {
    // The large set is read only for one of its own.
    const LargeInstanceSet* large = FindBundledInstance(*name) ? nullptr : ReadableLargeSet();
    const KnownBounds known = *KnownBoundsOf(*name, file ? &file->bounds : nullptr, large);
    bounds.lower = known.bounds.lower;
    bounds.upper = known.bounds.upper;
    bounds.closed = known.bounds.closed;
    bounds.source = known.source;
    bounds.lower_date = known.lower_date;
    bounds.upper_date = known.upper_date;
    if (file && file->bounds.Find(*name)) {
      bounds.source = file->absolute;
      const MakespanBounds carried = KnownBoundsOf(*name, nullptr, large)->bounds;
      bounds.replaced = carried.lower != known.bounds.lower || carried.upper != known.bounds.upper;
    }
    return bounds;
  }
  bounds.lower = experiment.lower_bound;
  bounds.upper = experiment.upper_bound;
  if (bounds.lower && bounds.upper) bounds.closed = *bounds.lower == *bounds.upper;
  if (bounds.Known()) bounds.source = kGivenBoundsSource;
  return bounds;
}

void GiveBoundsFile(Experiment& experiment, const std::string& option, const std::string& path) {
  auto given = std::make_shared<GivenBoundsFile>();
  given->path = path;
  std::error_code error;
  given->absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) given->absolute = path;
  try {
    given->bounds = ReadBoundsFile(path, InstalledLargeInstanceSet(), &given->text);
  } catch (const InputError& e) {
    throw UsageError(option + ": " + e.what());
  }
  experiment.bounds_file = std::move(given);
}

std::string InstanceName(const ExperimentInstance& instance) {
  if (const std::optional<std::string> name = CarriedName(instance)) return *name;
  if (instance.source == ProblemSource::Instance)
    if (const std::optional<CollectionMember> member = CollectionMemberOf(instance.text)) return member->name;
  return ProblemNameOfPath(instance.text);
}

RunRequest RunRequestOf(const Experiment& experiment, int instance, const ParameterTexts& setup) {
  RunRequest request;
  const ExperimentInstance& chosen = experiment.instances[instance];
  request.source = chosen.source;
  if (chosen.source == ProblemSource::Benchmark)
    request.benchmark = BenchmarkIndex(chosen.text.c_str());
  else
    request.problem_path = chosen.text;
  request.bounds = BoundsOf(experiment, instance);
  request.problem_name = InstanceName(chosen);
  request.parameters = setup;
  request.typed = experiment.lists.given;
  request.budgets = experiment.budgets;
  return request;
}

void AddProblems(std::vector<ExperimentInstance>& instances, ProblemSource source, const std::string& element,
                 TextOrigin origin) {
  const bool command_line = origin == TextOrigin::CommandLine;
  const std::string option = ProblemOption(source);
  if (source == ProblemSource::Benchmark) BenchmarkNamed(element, command_line ? option : option.substr(2));
  if (source != ProblemSource::Instance) {
    instances.push_back({source, element});
    return;
  }
  try {
    for (const std::string& instance : ExpandInstanceArgument(element))
      instances.push_back({source, instance});
  } catch (const ProblemFormatError& e) {
    throw UsageError((command_line ? option + ": " : "") + e.what());
  }
}

void SetParameterList(Experiment& experiment, SetupOption option, std::vector<std::string> elements,
                      const std::string& subject) {
  if (option == kSelectionOption)
    for (const std::string& method : elements) SelectionOf(subject, method);
  experiment.lists.Set(option, std::move(elements));
}

void GiveBounds(Experiment& experiment, const GivenBound& lower, const GivenBound& upper) {
  std::optional<std::int32_t> bound[2];
  const GivenBound* given[2] = {&lower, &upper};
  for (int i = 0; i < 2; ++i) {
    if (given[i]->text.empty()) continue;
    const std::string& option = given[i]->option;
    if (experiment.instances.size() != 1)
      throw UsageError(option + " is the bound of one problem; the experiment has " +
                       std::to_string(experiment.instances.size()) + " problems");
    const ExperimentInstance& instance = experiment.instances.front();
    if (const std::optional<std::string> name = CarriedName(instance)) {
      const MakespanBounds carried = KnownBoundsOf(*name, nullptr, ReadableLargeSet())->bounds;
      throw UsageError(option + ": " + instance.text + " carries its best known bounds (lower " +
                       std::to_string(carried.lower) + ", upper " + std::to_string(carried.upper) + "); " +
                       option + " is for a problem of one's own");
    }
    bound[i] = std::int32_t(WholeNumber(option, given[i]->text, 1, 2147483647));
  }
  if (bound[0] && bound[1] && *bound[0] > *bound[1])
    throw UsageError(lower.option + " " + std::to_string(*bound[0]) + " is above " + upper.option + " " +
                     std::to_string(*bound[1]));
  if (bound[0]) experiment.lower_bound = bound[0];
  if (bound[1]) experiment.upper_bound = bound[1];
}

SetupTexts DefaultSetupTexts() {
  const ParameterTexts window;
  SetupTexts texts;
  for (int option = 0; option < kSetupOptionCount; ++option)
    texts[option] = {ParameterText(window, SetupOption(option))};
  return texts;
}

namespace {

// The setups' grid: every row is used but the tournament size, which is the
// last row and multiplies only the setups of tournament selection.
static_assert(kTournamentOption == kSetupOptionCount - 1);

// a x b, or INT64_MAX when that is more.
std::int64_t TimesAtMost(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::int64_t>::max() : product;
}

// The setups a selection element makes: one per tournament size, or one.
std::int64_t SetupsOfSelection(const SetupLists& lists, const std::string& selection) {
  return selection == kSelectionNames[kTournamentSelection]
             ? std::int64_t(lists.texts[kTournamentOption].size())
             : 1;
}

// The setups that one combination of the rows before the selection makes.
std::int64_t SetupsPerCombination(const SetupLists& lists) {
  std::int64_t count = 0;
  for (const std::string& selection : lists.texts[kSelectionOption])
    count += SetupsOfSelection(lists, selection);
  return count;
}

}  // namespace

std::int64_t SetupCount(const SetupLists& lists) {
  std::int64_t count = SetupsPerCombination(lists);
  for (int option = 0; option < kSelectionOption; ++option)
    count = TimesAtMost(count, std::int64_t(lists.texts[option].size()));
  return count;
}

ParameterTexts SetupAt(const SetupLists& lists, std::int64_t index) {
  ParameterTexts setup;
  const std::int64_t per_combination = SetupsPerCombination(lists);
  std::int64_t combination = index / per_combination, rest = index % per_combination;
  // The rows before the selection are the digits of the combination, the
  // first row's the most significant.
  for (int option = kSelectionOption - 1; option >= 0; --option) {
    const std::vector<std::string>& texts = lists.texts[option];
    const std::int64_t size = std::int64_t(texts.size());
    SetParameterText(setup, SetupOption(option), texts[std::size_t(combination % size)]);
    combination /= size;
  }
  for (const std::string& selection : lists.texts[kSelectionOption]) {
    const std::int64_t made = SetupsOfSelection(lists, selection);
    if (rest < made) {
      SetParameterText(setup, kSelectionOption, selection);
      SetParameterText(setup, kTournamentOption, lists.texts[kTournamentOption][std::size_t(rest)]);
      break;
    }
    rest -= made;
  }
  return setup;
}

std::optional<std::int64_t> SetupIndexOf(const SetupLists& lists,
                                         const std::array<std::string, kSetupOptionCount>& texts) {
  const auto place = [&](int option) -> std::optional<std::int64_t> {
    const std::vector<std::string>& list = lists.texts[option];
    const auto found = std::find(list.begin(), list.end(), texts[option]);
    if (found == list.end()) return std::nullopt;
    return found - list.begin();
  };
  std::int64_t combination = 0;
  for (int option = 0; option < kSelectionOption; ++option) {
    const std::optional<std::int64_t> at = place(option);
    if (!at) return std::nullopt;
    combination = combination * std::int64_t(lists.texts[option].size()) + *at;
  }
  const std::optional<std::int64_t> selection = place(kSelectionOption);
  if (!selection) return std::nullopt;
  std::int64_t rest = 0;
  for (std::int64_t s = 0; s < *selection; ++s)
    rest += SetupsOfSelection(lists, lists.texts[kSelectionOption][std::size_t(s)]);
  // A setup that uses no tournament size carries the row's first.
  const std::int64_t sizes = SetupsOfSelection(lists, texts[kSelectionOption]);
  const std::optional<std::int64_t> size = place(kTournamentOption);
  if (!size || (sizes == 1 && *size != 0)) return std::nullopt;
  return combination * SetupsPerCombination(lists) + rest + (sizes == 1 ? 0 : *size);
}

std::string SetupName(const ParameterTexts& setup) {
  std::string readable;
  // The texts separated by a byte no text holds, so that no two setups
  // share the hashed text.
  std::string texts;
  for (int option = 0; option < kSetupOptionCount; ++option) {
    const std::string text = ParameterText(setup, SetupOption(option));
    if (ParameterUsed(setup, SetupOption(option))) readable += kParameterRows[option].name_part + text;
    texts += (option ? "\n" : "") + text;
  }
  // The hash tells apart the setups whose readable parts are cut alike.
  constexpr std::size_t kHashPart = 9;  // "-" and 8 hex digits
  return FolderName(readable.substr(0, NAME_MAX - kHashPart)) + "-" + Sha256Hex(texts).substr(0, 8);
}

int RunCount(const Experiment& experiment) {
  return int(std::int64_t(experiment.instances.size()) * SetupCount(experiment.lists) * experiment.runs);
}

RunSlot SlotAt(const Experiment& experiment, int index) {
  const int setups = int(SetupCount(experiment.lists));
  RunSlot slot;
  slot.index = index;
  slot.repeat = index % experiment.runs;
  slot.setup = index / experiment.runs % setups;
  slot.instance = index / experiment.runs / setups;
  slot.seed = (experiment.first_seed + slot.repeat) % kSeedCount;
  return slot;
}

ParameterTexts SetupOf(const Experiment& experiment, const RunSlot& slot) {
  return SetupAt(experiment.lists, slot.setup);
}

void CheckRunCount(const Experiment& experiment) {
  const long double runs = static_cast<long double>(experiment.instances.size()) *
                           static_cast<long double>(SetupCount(experiment.lists)) * experiment.runs;
  if (runs > static_cast<long double>(kMaxExperimentRuns))
    throw UsageError("the experiment has " + std::to_string(std::llround(double(runs))) +
                     " runs; corvane-batch numbers at most " + std::to_string(kMaxExperimentRuns));
}

std::string OptionOrKey(const Experiment& experiment, const std::string& option) {
  if (experiment.file.empty()) return option;
  const bool setup = std::any_of(kParameterRows.begin(), kParameterRows.end(),
                                 [&](const ParameterRow& row) { return option == row.option; });
  return experiment.file + ": " + (setup ? "setup." : "") + option.substr(2);
}

// Shards count from 0: "0/4" and "3/4" are accepted, "4/4" is refused. A text without a slash has
// no count and is refused too.
Shard ParseShard(const std::string& text) {
  const std::size_t slash = text.find('/');
  const std::optional<std::int64_t> index = ReadWholeNumber(text.substr(0, slash));
  const std::optional<std::int64_t> count =
      slash == std::string::npos ? std::nullopt : ReadWholeNumber(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *count > INT32_MAX || *index < 0 || *index >= *count)
    throw UsageError("--shard is I/N with N at least 1 and I from 0 to N - 1, not '" + text + "'");
  return {int(*index), int(*count)};
}

std::string SetupNameOf(const ExperimentPlan& plan, std::int64_t setup) {
  return SetupName(SetupAt(plan.experiment.lists, setup));
}

namespace {

// Raises UsageError for a text that records cannot hold: they are JSON,
// whose texts are UTF-8. what: how the records name it, when that is not
// the text itself.
void RefuseNonUtf8(const std::string& subject, const std::string& text, const std::string& what = "") {
  if (IsUtf8(what.empty() ? text : what)) return;
  throw UsageError(subject + " " + PrintableExcerpt(text) + ": " +
                   (what.empty() ? "" : "its name " + PrintableExcerpt(what) + " ") +
                   "is not UTF-8 text; an experiment's records are JSON, which holds only UTF-8");
}

// Raises UsageError for the first setup whose name an earlier one has: two
// setups of one name would share their records. The names are compared by
// a hash of each first, so that a grid of millions is not held.
void RefuseSetupsOfOneName(const ExperimentPlan& plan) {
  std::vector<std::pair<std::size_t, std::int64_t>> hashes;  // of each setup's name, and its index
  hashes.reserve(std::size_t(plan.setups));
  for (std::int64_t s = 0; s < plan.setups; ++s)
    hashes.emplace_back(std::hash<std::string>{}(SetupNameOf(plan, s)), s);
  std::sort(hashes.begin(), hashes.end());
  std::optional<std::int64_t> twice;
  for (std::size_t first = 0, end; first < hashes.size(); first = end) {
    for (end = first + 1; end < hashes.size() && hashes[end].first == hashes[first].first; ++end) {
    }
    for (std::size_t later = first + 1; later < end; ++later)
      for (std::size_t earlier = first; earlier < later; ++earlier)
        if ((!twice || hashes[later].second < *twice) &&
            SetupNameOf(plan, hashes[earlier].second) == SetupNameOf(plan, hashes[later].second))
          twice = hashes[later].second;
  }
  if (twice)
    throw UsageError("the setup " + SetupNameOf(plan, *twice) + " is given twice; give each value once");
}

// The hash of the definition's JSON text (as nlohmann's dump() writes it),
// made piece by piece, a setup at a time.
std::string DefinitionHash(const ExperimentPlan& plan) {
  const Experiment& e = plan.experiment;
  nlohmann::ordered_json head;
  head["format"] = "corvane-experiment/1";
  for (const InstanceIdentity& instance : plan.instances)
    head["instances"].push_back(
        {{"name", instance.name}, {"sha256", instance.sha256}, {"optimum_stop", instance.optimum_stop}});
  // Bounds given for a problem of one's own are part of the definition.
  if (e.lower_bound) head["lower_bound"] = *e.lower_bound;
  if (e.upper_bound) head["upper_bound"] = *e.upper_bound;
  // So are bounds a --bounds file replaces: runs measured against other
  // bounds are another experiment's.
  for (const InstanceIdentity& instance : plan.instances)
    if (instance.bounds.replaced)
      head["bounds"][instance.name] = {*instance.bounds.lower, *instance.bounds.upper};
  nlohmann::ordered_json tail;
  tail["runs"] = e.runs;
  tail["seed"] = e.first_seed;
  nlohmann::ordered_json& budgets = tail["budgets"];
  const char* target_bound = TargetBoundWord(e.budgets.target_bound);
  budgets["target"] = target_bound       ? nlohmann::ordered_json(target_bound)
                      : e.budgets.target ? nlohmann::ordered_json(*e.budgets.target)
                                         : nlohmann::ordered_json();
  budgets["stagnation"] = e.budgets.stagnation ? nlohmann::ordered_json(*e.budgets.stagnation) : nullptr;
  budgets["max_evaluations"] =
      e.budgets.max_evaluations ? nlohmann::ordered_json(*e.budgets.max_evaluations) : nullptr;
  budgets["time_limit"] = e.budgets.time_limit ? nlohmann::ordered_json(*e.budgets.time_limit) : nullptr;
  // {head's keys,"setups":[[texts],...],tail's keys}
  Sha256 hash;
  std::string text = head.dump();
  text.back() = ',';
  hash.Add(text + "\"setups\":[");
  for (std::int64_t s = 0; s < plan.setups; ++s) {
    const ParameterTexts setup = SetupAt(e.lists, s);
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (int option = 0; option < kSetupOptionCount; ++option)
      texts.push_back(ParameterText(setup, SetupOption(option)));
    hash.Add((s ? "," : "") + texts.dump());
  }
  text = tail.dump();
  text.front() = ',';
  hash.Add("]" + text);
  return hash.Hex().substr(0, 16);
}

}  // namespace

ExperimentPlan PlanExperiment(Experiment experiment, std::vector<InstanceIdentity> instances) {
  CheckRunCount(experiment);
  ExperimentPlan plan{std::move(experiment), std::move(instances), 0, {}, {}};
  const Experiment& e = plan.experiment;
  plan.setups = SetupCount(e.lists);
  std::set<std::string> names;
  // The instance each record folder is named after: two names may be
  // written as one folder name ("my job" and "my_job").
  std::map<std::string, std::string> folders;
  for (std::size_t i = 0; i < plan.instances.size(); ++i) {
    const InstanceIdentity& instance = plan.instances[i];
    RefuseNonUtf8(OptionOrKey(e, ProblemOption(e.instances[i].source)), e.instances[i].text, instance.name);
    if (!names.insert(instance.name).second)
      throw UsageError("two instances are named " + instance.name + "; give each instance once");
    const auto [folder, added] = folders.try_emplace(FolderName(instance.name), instance.name);
    if (!added)
      throw UsageError("the instances " + ShellWord(folder->second) + " and " + ShellWord(instance.name) +
                       " would share the record folder " + folder->first + "; rename one of them");
    ResolvedBudgets(e.budgets, instance.bounds, instance.name);  // refuses a target bound it lacks
  }
  for (int option = 0; option < kSetupOptionCount; ++option)
    for (const std::string& text : e.lists.texts[option])
      RefuseNonUtf8(OptionOrKey(e, kParameterRows[option].option), text);
  RefuseSetupsOfOneName(plan);
  plan.hash = DefinitionHash(plan);
  return plan;
}

Budgets RulesFor(const ExperimentPlan& plan, int instance) {
  const InstanceIdentity& identity = plan.instances[instance];
  return ResolvedBudgets(plan.experiment.budgets, identity.bounds, identity.name);
}

std::vector<std::string> ExperimentArguments(const Experiment& experiment) {
  // A path the system cannot make absolute (no current folder) stays as given.
  auto absolute = [](const std::string& path) {
    std::error_code error;
    const std::filesystem::path made = std::filesystem::absolute(path, error);
    return error ? path : made.lexically_normal().string();
  };
  auto joined = [](const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ",") + text;
    return list;
  };
  std::vector<std::string> args;
  std::error_code error;  // a path that cannot be looked at is no path there
  for (const ProblemSource source : kProblemSources) {
    const char* option = ProblemOption(source);
    // Names follow each other in one list; a path, which may hold commas,
    // is an option of its own, so that it is read back whole.
    bool after_name = false;
    for (const ExperimentInstance& instance : experiment.instances) {
      if (instance.source != source) continue;
      // A bundled instance's name stays a name; a path, and the collection
      // of FILE#NAME, becomes absolute.
      const std::optional<CollectionMember> member =
          source == ProblemSource::Instance ? CollectionMemberOf(instance.text) : std::nullopt;
      const bool path = source == ProblemSource::File || member ||
                        (source == ProblemSource::Instance && std::filesystem::exists(instance.text, error));
      if (member)
        args.insert(args.end(), {option, absolute(member->path) + "#" + member->name});
      else if (path)
        args.insert(args.end(), {option, absolute(instance.text)});
      else if (after_name)
        args.back() += "," + instance.text;
      else
        args.insert(args.end(), {option, instance.text});
      after_name = !path;
    }
  }
  if (experiment.lower_bound)
    args.insert(args.end(), {"--lower-bound", std::to_string(*experiment.lower_bound)});
  if (experiment.upper_bound)
    args.insert(args.end(), {"--upper-bound", std::to_string(*experiment.upper_bound)});
  if (experiment.bounds_file) args.insert(args.end(), {"--bounds", experiment.bounds_file->absolute});
  for (int option = 0; option < kSetupOptionCount; ++option)
    if (experiment.lists.given[option])
      args.insert(args.end(), {kParameterRows[option].option, joined(experiment.lists.texts[option])});
  args.insert(args.end(),
              {"--runs", std::to_string(experiment.runs), "--seed", std::to_string(experiment.first_seed)});
  const std::vector<std::string> budgets = BudgetArguments(experiment.budgets);
  args.insert(args.end(), budgets.begin(), budgets.end());
  if (!experiment.out_dir.empty()) args.insert(args.end(), {"--out", absolute(experiment.out_dir)});
  if (experiment.record_trace) args.emplace_back("--record-trace");
  return args;
}

// Quotes a text so that a POSIX shell reads it as one word. Texts made only of the listed
// characters stay bare; an empty text becomes a pair of quotes, as it would otherwise vanish from
// the command.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789@%+=:,./_-") == std::string::npos;
  if (plain) return text;
  std::string word = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}
