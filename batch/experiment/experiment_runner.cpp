#include "batch/experiment/experiment_runner.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>

#include "batch/experiment/experiment_record.h"
#include "batch/vocabulary/usage_error.h"
#include "engine/run_memory.h"
#include "ga_loop/random_source.h"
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

// A refusal that concerns one element of a list option names the element.
[[noreturn]] void Refuse(const Refusal& refusal, const Experiment& experiment, int instance,
                         const ParameterTexts& setup) {
  std::string option = refusal.option;
  const bool problem = std::any_of(std::begin(kProblemSources), std::end(kProblemSources),
                                   [&](ProblemSource source) { return option == ProblemOption(source); });
  if (problem && experiment.instances.size() > 1)
    option += " " + ShellWord(experiment.instances[instance].text);
  for (int i = 0; i < kSetupOptionCount; ++i) {
    const ParameterRow& row = kParameterRows[i];
    // A refusal of a field's text; the selection's names are checked before.
    if (option != row.option || row.field < 0 || experiment.lists.texts[i].size() < 2) continue;
    option += " " + ShellWord(ParameterText(setup, SetupOption(i)));
    break;
  }
  throw Refusal(option, refusal.messages);
}

}  // namespace

ExperimentPlan PlanOfExperiment(Experiment experiment, PlanChecks checks) {
  experiment.setups = ExpandSetups(experiment.lists);
  const bool check = checks == PlanChecks::BeforeRuns;
  // START checks the problem apart from the fields, so each instance once
  // (read with the first setup) and each setup once tell every refusal.
  std::vector<InstanceIdentity> instances;
  std::vector<PreparedRun> prepared;
  for (int i = 0; i < int(experiment.instances.size()); ++i) {
    const RunRequest options = RunRequestOf(experiment, i, experiment.setups.front());
    try {
      prepared.push_back(PrepareRun(options));
      instances.push_back(IdentityOf(experiment, i, prepared.back()));
      if (check) CheckBeforeRuns(options, prepared.back());
    } catch (const Refusal& refusal) {
      Refuse(refusal, experiment, i, experiment.setups.front());
    }
  }
  ExperimentPlan plan = PlanExperiment(std::move(experiment), std::move(instances));
  if (!check) return plan;
  // The first setup was checked with the first instance.
  const Experiment& planned = plan.experiment;
  for (std::size_t s = 1; s < planned.setups.size(); ++s) {
    const ParameterTexts& setup = planned.setups[s];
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
  for (const ParameterTexts& setup : planned.setups)
    population = std::max(population, StrToInt(setup.Population));
  for (std::size_t i = 0; i < planned.instances.size(); ++i) {
    const RunProblem problem =
        CheckBeforeRuns(RunRequestOf(planned, int(i), planned.setups.front()), prepared[i]);
    if (const std::string refusal = MemoryRefusal(
            plan.instances[i].name, kParameterRows[kPopulationOption].option, population, problem);
        !refusal.empty())
      throw UsageError(refusal);
  }
  return plan;
}

RunResult ExperimentRunMaker::Make(int index, bool keep_generations) {
  const RunSlot slot = SlotAt(plan_.experiment, index);
  const RunRequest options =
      RunRequestOf(plan_.experiment, slot.instance, plan_.experiment.setups[slot.setup]);
  // Each instance is read once, for all its runs.
  if (problems_.empty()) problems_.resize(plan_.experiment.instances.size());
  std::optional<RunProblem>& problem = problems_[std::size_t(slot.instance)];
  if (!problem) problem = CheckBeforeRuns(options, PrepareRun(options));
  return RunOnce(options, *problem, RulesFor(plan_, slot.instance), index, slot.seed, keep_generations, true);
}

namespace {

// Whether the record file, its path below the experiment's folder, is at
// the place of one of its runs: <instance>/<setup>/s<seed>.json of an
// instance and a setup it has and a seed it runs.
bool AskedFor(const ExperimentPlan& plan, const std::filesystem::path& below) {
  const std::vector<std::string> parts(below.begin(), below.end());
  if (parts.size() != 3) return false;
  const std::string& file = parts[2];
  const std::optional<std::int64_t> seed = ParseInteger(file.substr(1, file.size() - 6));
  const Experiment& e = plan.experiment;
  const bool known_seed = seed && *seed >= 0 && *seed < kSeedCount &&
                          (*seed - e.first_seed + kSeedCount) % kSeedCount < e.runs &&
                          file == "s" + std::to_string(*seed) + ".json";
  const bool known_instance =
      std::any_of(plan.instances.begin(), plan.instances.end(),
                  [&](const InstanceIdentity& instance) { return FolderName(instance.name) == parts[0]; });
  const bool known_setup =
      std::find(plan.setup_names.begin(), plan.setup_names.end(), parts[1]) != plan.setup_names.end();
  return known_seed && known_instance && known_setup;
}

}  // namespace

void TellOtherRecords(const ExperimentPlan& plan, std::ostream& err) {
  if (!std::filesystem::is_directory(plan.experiment.out_dir)) return;
  std::vector<std::string> others;
  for (const std::string& file : RecordFiles({plan.experiment.out_dir}, EmptyFolder::Allowed))
    if (const auto below = std::filesystem::path(file).lexically_relative(plan.experiment.out_dir);
        !AskedFor(plan, below))
      others.push_back(below.string());
  if (others.empty()) return;
  constexpr std::size_t kNamed = 5;
  std::string named;
  for (std::size_t i = 0; i < std::min(others.size(), kNamed); ++i)
    named += (i ? ", " : "") + Printable(others[i]);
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
  // 64 bits: index + count is beyond an int for a count near its largest.
  for (std::int64_t first = shard.index; first < count; first += std::int64_t(kWindow) * shard.count) {
    std::vector<int> selected;
    for (std::int64_t next = first; next < count && selected.size() < kWindow; next += shard.count)
      selected.push_back(int(next));
    // Made before their records are looked for, so that the system knows
    // the names found absent here, and a look after a claim, beside the
    // record writers, need not wait for the folder.
    for (const int index : selected) MakeRecordFolder(RecordPath(plan, SlotAt(plan.experiment, index)));
    const std::vector<RunState> states = StatesOf(plan, selected);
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
  }
  return runs;
}
