// An experiment: instances x setups x seeds, every run with a stable index
// and identity. The order is fixed: instances in the order given, for each
// the setups, for each setup the seeds; run index
// (instance x setups + setup) x runs + r has the seed first_seed + r (after
// 59999 comes 0), so every setup and instance is run on the same seeds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/vocabulary/budgets.h"
#include "batch/vocabulary/parameter_table.h"
#include "batch/vocabulary/problem_bounds.h"
#include "batch/vocabulary/problem_source.h"
#include "batch/vocabulary/run_request.h"
#include "engine/parameters.h"
#include "library/bounds_file.h"
#include "records/run_record.h"

struct ExperimentInstance {
  ProblemSource source = ProblemSource::None;  // Benchmark, Instance or File
  std::string text;  // the benchmark's name, a bundled instance's or the path, as given
};

// --bounds FILE, read once: the bounds it gives in place of those Corvane
// carries, and its bytes, which the experiment's workers read from memory.
struct GivenBoundsFile {
  std::string path;      // as given
  std::string absolute;  // the path made absolute, as outputs and records name it
  BoundsFile bounds;
  std::string text;
};

using SetupTexts = std::array<std::vector<std::string>, kSetupOptionCount>;
// The window's default texts (ParameterTexts{}), one element each.
SetupTexts DefaultSetupTexts();

// The texts each parameter option (kParameterRows) was given, element by
// element (selection methods by their names, checked); the window's
// defaults when an option is not given.
struct SetupLists {
  SetupTexts texts = DefaultSetupTexts();
  // Which options were given: their fields are typed into and left as a
  // user leaves them.
  std::array<bool, kSetupOptionCount> given{};

  void Set(SetupOption option, std::vector<std::string> elements) {
    texts[option] = std::move(elements);
    given[option] = true;
  }
};

struct Experiment {
  std::vector<ExperimentInstance> instances;
  SetupLists lists;  // the setups are every combination of their elements (SetupAt)
  int runs = 1;
  int first_seed = 0;
  Budgets budgets;
  bool record_trace = false;  // records hold the best and average of every generation
  std::string out_dir;        // where the records go; empty: none
  // The bounds of its one problem when that is a problem of one's own, given
  // with --lower-bound and --upper-bound or the experiment file's keys
  // (GiveBounds).
  std::optional<std::int32_t> lower_bound, upper_bound;
  // --bounds FILE; null without it.
  std::shared_ptr<const GivenBoundsFile> bounds_file;
  // The experiment file it was read from; empty when the options define it.
  // Its refusals name the file's keys instead of the options.
  std::string file;
};

// The bounds of the experiment's instance: the --bounds file's for an
// instance it names, else those Corvane carries for a bundled instance (the
// built-in benchmarks are bundled too) or one of the large set, or those
// given for a problem of one's own; none for a path without them.
ProblemBounds BoundsOf(const Experiment& experiment, int instance);

// Reads --bounds FILE (library/bounds_file.h) for the experiment. Raises
// UsageError naming the option, with the file's line, for a file refused.
void GiveBoundsFile(Experiment& experiment, const std::string& option, const std::string& path);

// The instance's name in records and chart files: the benchmark's or the
// bundled instance's, or the file's name without its folder and extension.
std::string InstanceName(const ExperimentInstance& instance);

// One run of the experiment: its instance's problem, the setup's texts
// typed into the fields the experiment's options give.
RunRequest RunRequestOf(const Experiment& experiment, int instance, const ParameterTexts& setup);

// Where the texts of an experiment come from. The command line and the
// experiment file define an experiment with the same checks, and their
// refusals name what they refuse as each always has: an option ("--seed
// ..."), or a key of the file, whose reader puts the file and the line
// before the refusal ("e.toml:3: seed ...").
enum class TextOrigin { CommandLine, ExperimentFile };

// Adds to the instances the problems of one element of a problem option or
// key: a built-in
// benchmark by its name; an instance (FILE#* gives every instance of the
// collection FILE); a problem data file. Raises UsageError for a name that
// is no benchmark's ("--benchmark is ft06, ft10 or ft20, not 'ft6'; did you
// mean ft06?"; from a file "benchmark is ...", without the nearest name) and
// for an instance argument refused ("--instance: " and why; from a file
// why alone).
void AddProblems(std::vector<ExperimentInstance>& instances, ProblemSource source, const std::string& element,
                 TextOrigin origin);

// Sets the elements of a parameter's list; a selection method's name is
// checked (SelectionOf), the refusal naming the subject ("--selection",
// "setup.selection").
void SetParameterList(Experiment& experiment, SetupOption option, std::vector<std::string> elements,
                      const std::string& subject);

// Gives the experiment's one problem the bounds of a problem of one's own:
// the options' (or keys') names and their texts. Raises UsageError naming
// the option when there are several problems, when the problem carries
// bounds of its own (a bundled instance, one of the large set), for a text
// that is no makespan, and for a lower bound above the upper.
struct GivenBound {
  std::string option;  // "--lower-bound", or the experiment file's key
  std::string text;    // empty: not given
};
void GiveBounds(Experiment& experiment, const GivenBound& lower, const GivenBound& upper);

// The setups of the lists are every combination, the first row's elements
// varying slowest (kParameterRows). A row a setup's runs do not use
// (ParameterUsed: the tournament size, but for tournaments) does not
// multiply it; the setup carries the row's first element. They are made one
// at a time, never all at once: a grid of millions is counted and listed
// without being held.
// How many there are, counted without making them (at most INT64_MAX).
std::int64_t SetupCount(const SetupLists& lists);
// The setup of that index, 0 ... SetupCount - 1.
ParameterTexts SetupAt(const SetupLists& lists, std::int64_t index);
// The index of the setup whose texts these are (each row's first element
// of that text), or none when the lists make no such setup.
std::optional<std::int64_t> SetupIndexOf(const SetupLists& lists,
                                         const std::array<std::string, kSetupOptionCount>& texts);

// A setup's name in record paths: the texts its runs use, readable, each
// after its row's name_part, and a short hash of every text, e.g.
// "p50-g200-c0.6-m0.02-e0.03-roulette-1f0c9a3e"; the readable part cut
// where the whole would be longer than a folder's name may be.
std::string SetupName(const ParameterTexts& setup);

struct RunSlot {
  int index = 0;
  int instance = 0;
  int setup = 0;
  int repeat = 0;  // 0 ... runs - 1
  int seed = 0;
};

// The number of runs; at most kMaxExperimentRuns (CheckRunCount).
constexpr std::int64_t kMaxExperimentRuns = 2147483647;
int RunCount(const Experiment& experiment);
RunSlot SlotAt(const Experiment& experiment, int index);
// The setup of the slot.
ParameterTexts SetupOf(const Experiment& experiment, const RunSlot& slot);

// --shard I/N: the runs whose index is I modulo N.
struct Shard {
  int index = 0;
  int count = 1;
};

// Raises UsageError naming the option.
Shard ParseShard(const std::string& text);

// What a refusal names for an option of the experiment: the option
// ("--population"), or, for an experiment read from a file, the file and
// the key ("e.toml: setup.population").
std::string OptionOrKey(const Experiment& experiment, const std::string& option);

// Raises UsageError when the experiment has more runs than it can number,
// its setups counted, not made.
void CheckRunCount(const Experiment& experiment);

// What identifies an instance in records: its name, its data and its bounds.
struct InstanceIdentity {
  std::string name;    // the benchmark's or bundled instance's name, or the file's name
  std::string sha256;  // of the problem data as the grid holds it
  int jobs = 0;
  int machines = 0;
  ProblemBounds bounds;
  bool optimum_stop = false;  // a built-in benchmark: its runs stop at its optimum
  std::string format;         // the form an --instance's file was read in (InstanceFormName); else empty
};

// An experiment whose instances have been read: their identities and
// data, and the experiment's hash.
struct ExperimentPlan {
  Experiment experiment;
  std::vector<InstanceIdentity> instances;  // by experiment.instances
  std::int64_t setups = 0;                  // SetupCount(experiment.lists)
  std::string hash;                         // 16 hex digits
  // The instances' data by their SHA-256, which the schedules of their
  // records are checked against; an instance whose data START would refuse
  // has none.
  RecordProblems problems;
};

// The name of the plan's setup of that index (SetupName).
std::string SetupNameOf(const ExperimentPlan& plan, std::int64_t setup);

// Hashes the definition: the instances with their data, the bounds of those
// whose bounds a --bounds file replaces, the setups, the runs, the first
// seed and the budgets. Raises UsageError for an experiment of more runs
// than it can number (before anything is made of its setups), for two
// instances or setups of the same name, for two instances whose records
// would share a folder (FolderName), for an instance whose name is not UTF-8
// (records are JSON, which holds UTF-8 text only), for records too long for
// their readers (RecordFitsItsBound), and for --target ub or lb on an
// instance without that bound known.
ExperimentPlan PlanExperiment(Experiment experiment, std::vector<InstanceIdentity> instances);

// The budgets of the instance's runs, a target bound made that bound of it.
Budgets RulesFor(const ExperimentPlan& plan, int instance);

// The experiment as a command line of its own (without the program's name),
// the options its definition was given from, paths made absolute: the
// stand-alone command of its runs.
std::vector<std::string> ExperimentArguments(const Experiment& experiment);

// The text as one word of a POSIX shell: as it is when it holds only safe
// characters, else in single quotes.
std::string ShellWord(const std::string& text);
