#include "batch/experiment/experiment_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

#include "batch/experiment/experiment_record.h"
#include "batch/vocabulary/usage_error.h"
#include "engine/run_memory.h"
#include "engine/run_problem.h"
#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "platform/conversions.h"
#include "platform/printable.h"
#include "platform/sha256.h"
#include "records/csv_text.h"
#include "records/record_folder.h"

namespace {

InstanceIdentity IdentityOf(const Experiment& experiment, int index, const PreparedRun& prepared) {
  const ExperimentInstance& instance = experiment.instances[index];
  InstanceIdentity identity;
  identity.sha256 = Sha256Hex(prepared.DataText());
  identity.jobs = prepared.Jobs();
  identity.machines = prepared.Machines();
  identity.name = InstanceName(instance);
  identity.optimum_stop = instance.source == ProblemSource::Benchmark;
  identity.bounds = BoundsOf(experiment, index);
  if (!identity.bounds.Known()) identity.bounds.trivial_lower = prepared.TrivialLowerBound();
  if (instance.source == ProblemSource::Instance) identity.format = InstanceFormName(prepared.form);
  return identity;
}

// The problem's data as a record's schedule is checked against; only its
// size for data START would refuse.
ScheduleProblem RulesProblemOf(const PreparedRun& prepared) {
  ScheduleProblem rules{prepared.Jobs(), prepared.Machines(), {}, {}};
  RunProblem problem;
  try {
    problem = prepared.problem ? *prepared.problem : ProblemOfGrid(prepared.cells);
  } catch (const ProblemRefusal&) {
    return rules;
  }
  if (!ProblemDefect(problem).empty()) return rules;
  for (const BenchmarkPair& pair : problem.pairs) {
    rules.machine.push_back(pair.Machine);
    rules.time.push_back(pair.Time);
  }
  return rules;
}

// The link's target, or "" for a name that is no link.
std::string LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length <= 0 || std::size_t(length) >= sizeof target ? "" : std::string(target, std::size_t(length));
}

// Why the experiment cannot take the problem file at path, or "" when it
// can: every process that makes its runs reads it again by its path (each
// worker, each command --list-runs prints), so it must be a file that any
// process finds there: not a pipe, a socket or a device, nor a descriptor of
// this process (/dev/stdin, a process substitution's /dev/fd/63), which
// each of those processes has of its own.
std::string NoFileForEveryProcess(const std::string& path) {
  const std::string why =
      ": an experiment's problem file is read again by each process that makes its runs "
      "(its workers, each command --list-runs prints); give a regular file";
  // The links it goes through, looked at by name.
  std::string name = path;
  for (int links = 0; links < 40; ++links) {
    const std::string folder = std::filesystem::path(name).parent_path().string();
    const std::string normal = std::filesystem::path(name).lexically_normal().string();
    const bool descriptor = normal.starts_with("/dev/fd/") || normal == "/dev/stdin" ||
                            (normal.starts_with("/proc/") && normal.find("/fd/") != std::string::npos);
    if (descriptor) return PrintablePath(path) + " is a descriptor of this process" + why;
    std::string target = LinkTarget(name);
    if (target.empty()) break;
    name = target.front() == '/' || folder.empty() ? target : folder + "/" + target;
  }
  // What is missing or a folder, the reader names.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return "";
  const char* kind = S_ISFIFO(info.st_mode) ? "a pipe" : S_ISSOCK(info.st_mode) ? "a socket" : "a device";
  return PrintablePath(path) + " is " + kind + why;
}

// The file an experiment's instance is read from; none for a benchmark and
// a bundled instance.
std::optional<std::string> ProblemFileOf(const ExperimentInstance& instance) {
  if (instance.source == ProblemSource::File) return instance.text;
  if (instance.source != ProblemSource::Instance) return std::nullopt;
  if (const std::optional<CollectionMember> member = CollectionMemberOf(instance.text)) return member->path;
  struct stat info {};
  if (stat(instance.text.c_str(), &info) != 0) return std::nullopt;
  return instance.text;
}

// A refusal that concerns one element of a list option names the element,
// and one of an experiment file its key.
[[noreturn]] void Refuse(const Refusal& refusal, const Experiment& experiment, int instance,
                         const ParameterTexts& setup) {
  std::string element;
  const bool problem =
      std::any_of(std::begin(kProblemSources), std::end(kProblemSources),
                  [&](ProblemSource source) { return refusal.option == ProblemOption(source); });
  if (problem && experiment.instances.size() > 1)
    element = " " + ShellWord(experiment.instances[instance].text);
  bool parameter = false;
  for (int i = 0; i < kSetupOptionCount; ++i) {
    const ParameterRow& row = kParameterRows[i];
    if (refusal.option != row.option) continue;
    parameter = true;
    // A refusal of a field's text; the selection's names are checked before.
    if (row.field >= 0 && experiment.lists.texts[i].size() > 1)
      element = " " + ShellWord(ParameterText(setup, SetupOption(i)));
  }
  throw Refusal((problem || parameter ? OptionOrKey(experiment, refusal.option) : refusal.option) + element,
                refusal.messages);
}

// Refuses an experiment whose records could be too long for their readers
// (an instance named by a megabyte), before any run: the longest of each
// instance's, with the longest name a setup has and each parameter's
// longest text.
void RefuseRecordsTooLong(const ExperimentPlan& plan) {
  const SetupLists& lists = plan.experiment.lists;
  for (std::size_t i = 0; i < plan.instances.size(); ++i) {
    RunRecord longest = ExpectedRecord(
        plan, SlotAt(plan.experiment, int(i * std::size_t(plan.setups) * std::size_t(plan.experiment.runs))));
    longest.setup.assign(NAME_MAX, '_');
    for (int option = 0; option < kSetupOptionCount; ++option)
      for (const std::string& text : lists.texts[option])
        if (nlohmann::json(text).dump().size() > nlohmann::json(longest.parameters[option]).dump().size())
          longest.parameters[option] = text;
    if (!RecordFitsItsBound(longest))
      throw UsageError(OptionOrKey(plan.experiment, ProblemOption(plan.experiment.instances[i].source)) +
                       " " + PrintableExcerpt(plan.experiment.instances[i].text) +
                       ": its runs' records would be longer than a run record can be (" +
                       std::to_string(kRecordTextLimit) +
                       " bytes besides its trace and its schedule); give it a shorter name");
  }
}

}  // namespace

ExperimentPlan PlanOfExperiment(Experiment experiment, PlanChecks checks) {
  const bool check = checks == PlanChecks::BeforeRuns;
  const ParameterTexts first = SetupAt(experiment.lists, 0);
  // START checks the problem apart from the fields, so each instance once
  // (read with the first setup) and each setup once tell every refusal.
  std::vector<InstanceIdentity> instances;
  std::vector<PreparedRun> prepared;
  for (int i = 0; i < int(experiment.instances.size()); ++i) {
    const RunRequest options = RunRequestOf(experiment, i, first);
    try {
      if (const std::optional<std::string> file = ProblemFileOf(experiment.instances[i]); check && file)
        if (const std::string refusal = NoFileForEveryProcess(*file); !refusal.empty())
          throw Refusal(ProblemOption(experiment.instances[i].source), {refusal});
      prepared.push_back(PrepareRun(options));
      instances.push_back(IdentityOf(experiment, i, prepared.back()));
      if (check) CheckBeforeRuns(options, prepared.back());
    } catch (const Refusal& refusal) {
      Refuse(refusal, experiment, i, first);
    }
  }
  ExperimentPlan plan = PlanExperiment(std::move(experiment), std::move(instances));
  for (std::size_t i = 0; i < prepared.size(); ++i)
    plan.problems.try_emplace(plan.instances[i].sha256, RulesProblemOf(prepared[i]));
  RefuseRecordsTooLong(plan);
  if (!check) return plan;
  // The first setup was checked with the first instance.
  const Experiment& planned = plan.experiment;
  for (std::int64_t s = 1; s < plan.setups; ++s) {
    const ParameterTexts setup = SetupAt(planned.lists, s);
    const RunRequest options = RunRequestOf(planned, 0, setup);
    try {
      CheckGivenFields(options);
      CheckBeforeRuns(options, prepared.front());
    } catch (const Refusal& refusal) {
      Refuse(refusal, planned, 0, setup);
    }
  }
  // Each instance's runs with the largest population of the setups must
  // fit in memory.
  std::int32_t population = 0;
  for (const std::string& text : planned.lists.texts[kPopulationOption])
    population = std::max(population, StrToInt(text));
  for (std::size_t i = 0; i < planned.instances.size(); ++i) {
    const RunProblem problem = CheckBeforeRuns(RunRequestOf(planned, int(i), first), prepared[i]);
    if (const std::string refusal = MemoryRefusal(
            plan.instances[i].name, OptionOrKey(planned, kParameterRows[kPopulationOption].option),
            population, problem);
        !refusal.empty())
      throw UsageError(refusal);
  }
  return plan;
}

RunResult ExperimentRunMaker::Make(int index, bool keep_generations) {
  const RunSlot slot = SlotAt(plan_.experiment, index);
  const RunRequest options = RunRequestOf(plan_.experiment, slot.instance, SetupOf(plan_.experiment, slot));
  // Each instance is read once, for all its runs.
  if (problems_.empty()) problems_.resize(plan_.experiment.instances.size());
  std::optional<RunProblem>& problem = problems_[std::size_t(slot.instance)];
  if (!problem) problem = CheckBeforeRuns(options, PrepareRun(options));
  return RunOnce(options, *problem, RulesFor(plan_, slot.instance), index, slot.seed, keep_generations, true);
}

void TellOtherRecords(const ExperimentPlan& plan, std::ostream& err) {
  const Experiment& e = plan.experiment;
  std::error_code error;
  if (!std::filesystem::is_directory(e.out_dir, error)) return;
  // Each record by its path below the folder: <instance>/<setup>/s<seed>.json.
  std::vector<std::vector<std::string>> places;
  std::set<std::string> setups_there;
  for (const std::string& file : RecordFiles({e.out_dir}, EmptyFolder::Allowed)) {
    const std::filesystem::path below = std::filesystem::path(file).lexically_relative(e.out_dir);
    places.emplace_back(below.begin(), below.end());
    if (places.back().size() == 3) setups_there.insert(places.back()[1]);
  }
  // The experiment's setups among them, its names made one at a time.
  std::set<std::string> known_setups;
  for (std::int64_t s = 0; s < plan.setups && known_setups.size() < setups_there.size(); ++s)
    if (std::string name = SetupNameOf(plan, s); setups_there.count(name))
      known_setups.insert(std::move(name));
  std::set<std::string> known_instances;
  for (const InstanceIdentity& instance : plan.instances) known_instances.insert(FolderName(instance.name));
  // A record at the place of one of the runs: an instance and a setup it
  // has and a seed it runs.
  const auto asked_for = [&](const std::vector<std::string>& parts) {
    if (parts.size() != 3) return false;
    const std::string& file = parts[2];
    const std::optional<std::int64_t> seed = ParseInteger(file.substr(1, file.size() - 6));
    const bool known_seed = seed && *seed >= 0 && *seed < kSeedCount &&
                            (*seed - e.first_seed + kSeedCount) % kSeedCount < e.runs &&
                            file == "s" + std::to_string(*seed) + ".json";
    return known_seed && known_instances.count(parts[0]) && known_setups.count(parts[1]);
  };
  std::vector<std::string> others;
  for (const std::vector<std::string>& parts : places)
    if (!asked_for(parts)) {
      std::string path;
      for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
      others.push_back(std::move(path));
    }
  if (others.empty()) return;
  constexpr std::size_t kNamed = 5;
  std::string named;
  for (std::size_t i = 0; i < std::min(others.size(), kNamed); ++i)
    named += (i ? ", " : "") + PrintablePath(others[i]);
  if (others.size() > kNamed) named += " and " + std::to_string(others.size() - kNamed) + " more";
  err << "corvane-batch: " << others.size() << (others.size() == 1 ? " record" : " records")
      << " in --out of runs this experiment does not make, left as they are: " << named << '\n';
}

namespace {

// What the folder holds of a run before the runs.
struct RunState {
  RecordState record = RecordState::None;
  std::string holder;        // of its claim, when its record is not complete; empty for none
  std::exception_ptr error;  // met reading its record
};

// The state of each run, looked at on several threads: a thousand looks
// for files that are not there take as long as a hundred runs of a small
// problem, and reading the records of a resumed experiment longer.
std::vector<RunState> StatesOf(const ExperimentPlan& plan, const std::vector<int>& indexes) {
  std::vector<RunState> states(indexes.size());
  ForEachOnThreads(indexes.size(), [&](std::size_t i) {
    const RunSlot slot = SlotAt(plan.experiment, indexes[i]);
    try {
      states[i].record = ExistingRecord(plan, slot);
      if (states[i].record != RecordState::Done) states[i].holder = ClaimHolder(RecordPath(plan, slot));
    } catch (...) {
      states[i].error = std::current_exception();
    }
  });
  return states;
}

}  // namespace

std::vector<int> PendingRuns(const ExperimentPlan& plan, const Shard& shard, RunTally& tally,
                             std::ostream& err) {
  RemoveEndedClaimFiles(plan.experiment.out_dir);
  // A shard of one run of several, a line of --list-runs, leaves the
  // folder's news to the command that listed it.
  if (shard.count == 1 || shard.count < RunCount(plan.experiment)) TellOtherRecords(plan, err);
  // The runs are looked at a window at a time, which bounds what is held
  // of them besides the runs to make.
  constexpr std::size_t kWindow = 4096;
  const std::int64_t count = RunCount(plan.experiment);
  std::vector<int> runs;
  bool writable = false;  // the folder has been checked for the runs to make
  // 64 bits: index + count is beyond an int for a count near its largest.
  for (std::int64_t first = shard.index; first < count; first += std::int64_t(kWindow) * shard.count) {
    std::vector<int> selected;
    for (std::int64_t next = first; next < count && selected.size() < kWindow; next += shard.count)
      selected.push_back(int(next));
    const std::vector<RunState> states = StatesOf(plan, selected);
    const std::size_t pending_before = runs.size();
    for (std::size_t i = 0; i < selected.size(); ++i) {
      const RunState& state = states[i];
      if (state.error) std::rethrow_exception(state.error);
      ++tally.selected;
      if (state.record == RecordState::Done) {
        ++tally.skipped;
      } else if (!state.holder.empty()) {
        // The first few by name; the summary counts them all.
        constexpr int kNamed = 10;
        if (tally.claimed++ < kNamed)
          err << "corvane-batch: run " << selected[i] << " is left to " << state.holder
              << ", which holds its claim\n";
      } else {
        runs.push_back(selected[i]);
      }
    }
    // A folder is made, and the folder checked, only for runs still to
    // make: a complete experiment is read where nothing can be written.
    if (runs.size() > pending_before && !std::exchange(writable, true))
      MakeOutputFolder(plan.experiment.out_dir);
    for (std::size_t i = pending_before; i < runs.size(); ++i)
      MakeRecordFolder(RecordPath(plan, SlotAt(plan.experiment, runs[i])));
  }
  return runs;
}
