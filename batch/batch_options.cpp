/*
 * Turns the command line into one BatchOptions, and a BatchOptions back into an argument list.
 * ParseBatchOptions lets CommandLine collect every option's texts, then hands them to ReadVerify,
 * ReadReport or, for runs and merge, ReadExperiment; RunOptionsOf then supplies the fields of a
 * single run from the experiment's first problem and setup. Values are converted only after the
 * whole line has been read, so the checks come in a fixed order whatever the order of the options.
 * A refusal found here is thrown as UsageError, which ParseCommandLine turns into text.
 */
#include "batch/batch_options.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <map>

#include "batch/experiment_file.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "platform/conversions.h"
#include "platform/exceptions.h"

// Indexed by the Selection of a ParameterTexts: WorkerArguments writes the word at that index, so
// the order here has to match the numbering of the methods.
const char* const kSelectionNames[3] = {"roulette", "tournament", "random"};

// The position of an entry is also its index in BatchOptions::typed, so RunOptionsOf and
// WorkerArguments must walk this same table. The member pointer lets one loop reach the right text
// of a ParameterTexts; --selection is absent because its value there is an index and not a text.
const FieldOption kFieldOptions[kFieldOptionCount] = {
    {"--population", &ParameterTexts::Population}, {"--generations", &ParameterTexts::Generations},
    {"--crossover", &ParameterTexts::Crossover},   {"--mutation", &ParameterTexts::Mutation},
    {"--elite", &ParameterTexts::Elite},           {"--tournament", &ParameterTexts::Tournament},
};

namespace {

// The options that take a value, besides the field options.
constexpr const char* kValueOptions[] = {
    "--benchmark",   "--file",        "--instance",        "--write-problem-file",
    "--lower-bound", "--upper-bound", "--selection",       "--seed",
    "--runs",        "--jobs",        "--trace",           "--schedule",
    "--charts",      "--out",         "--shard",           "--experiment",
    "--target",      "--stagnation",  "--max-evaluations", "--time-limit"};
// The options that may be given more than once: each adds problems (or, to
// verify, makespans).
constexpr const char* kRepeatableOptions[] = {"--benchmark", "--instance", "--file", "--makespan"};
// The options whose texts define an experiment, besides the field options,
// and the budgets among them.
constexpr const char* kDefiningOptions[] = {"--benchmark",   "--instance",  "--file", "--lower-bound",
                                            "--upper-bound", "--selection", "--seed", "--runs"};
// Serves to register the budgets on merge, to refuse them beside --experiment and to store their
// values. The runs get the same four names through kValueOptions, so a new budget has to be added
// to both tables.
constexpr std::pair<const char*, Budget> kBudgetOptions[] = {{"--target", Budget::Target},
                                                             {"--stagnation", Budget::Stagnation},
                                                             {"--max-evaluations", Budget::MaxEvaluations},
                                                             {"--time-limit", Budget::TimeLimit}};

// What the whole-number fields accept (blanks around, a sign), in a range.
int WholeNumber(const std::string& option, const std::string& text, int low, int high) {
  // One below the range, so a text that StrToInt refuses falls into the same refusal as a number
  // out of range. Callers pass a low of 0 or 1, so the subtraction cannot overflow.
  int value = low - 1;
  try {
    value = StrToInt(text);
  } catch (const EConvertError&) {
  }
  // The text is quoted as it was typed: --jobs 300 gives "--jobs needs a whole number from 1 to
  // 256, not '300'".
  if (value < low || value > high)
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  return value;
}

// The command line as CLI11 reads it: the flags set, and every text each
// value option was given, in order. An option that takes one value (or one
// list) and was given more is refused here; the problem options may be
// repeated. The subcommand merge takes folders, --csv, --json and the
// options that define the experiment the records make up; verify a
// schedule file, its problem and makespans; report the runs' folder or
// table, --out, --target and the experiment file whose runs it takes.
class CommandLine {
 public:
  // Registers every name that Text or Texts is asked for later; texts_.at throws std::out_of_range
  // for a name that was never registered. The flags write straight into options through
  // references, so options must still exist when Parse runs.
  explicit CommandLine(BatchOptions& options) : app_("corvane-batch") {
    app_.set_help_flag();  // --help prints BatchHelpText
    app_.allow_extras();   // refused below with the program's own message
    // Bound to the same bool as the --help of each subcommand, so ParseBatchOptions has one field
    // to test before it reads anything else.
    app_.add_flag("--help,-h", options.help);
    app_.add_flag("--json", options.json);
    app_.add_flag("--record-trace", record_trace_);
    app_.add_flag("--list-runs", options.list_runs);
    app_.add_flag("--list-instances", options.list_instances);
    for (const char* name : kValueOptions) AddValueOption(app_, name);
    for (const FieldOption& field : kFieldOptions) AddValueOption(app_, field.name);

    merge_ = AddSubcommand("merge", options.help);
    // No folders at all pass here, so that ParseBatchOptions can refuse them with the program's
    // own message.
    merge_->add_option("folders", options.merge_folders)->expected(0, -1);
    merge_->add_flag("--json", options.json);
    AddValueOption(*merge_, "--csv");
    AddValueOption(*merge_, "--experiment");
    // merge takes these under the names the runs use, and AddValueOption binds equal names to the
    // same texts, so ReadExperiment serves both commands without knowing which one it has.
    for (const char* name : kDefiningOptions) AddValueOption(*merge_, name);
    for (const FieldOption& field : kFieldOptions) AddValueOption(*merge_, field.name);
    for (const auto& [name, budget] : kBudgetOptions) AddValueOption(*merge_, name);
    // The experiment's command as it was given: these change no run.
    AddValueOption(*merge_, "--out");
    // Still checked although it changes nothing: ParseBatchOptions reads --jobs before it turns to
    // merge, so a value outside 1 to 256 is refused there too.
    AddValueOption(*merge_, "--jobs");
    merge_->add_flag("--record-trace", record_trace_);

    verify_ = AddSubcommand("verify", options.help);
    // Takes any number of words because ReadVerify counts them itself: none and two are refused
    // alike, with a message that names the columns of the file.
    verify_->add_option("schedule", verify_words_)->expected(0, -1);
    for (const char* name : {"--instance", "--file", "--makespan"}) AddValueOption(*verify_, name);

    report_ = AddSubcommand("report", options.help);
    report_->add_option("input", report_words_)->expected(0, -1);
    for (const char* name : {"--out", "--target", "--experiment"}) AddValueOption(*report_, name);
  }

  // Must run before anything is read from this object. Three kinds of refusal follow one another:
  // what CLI11 itself rejects, then words that no option took, then a single-value option given
  // more than once.
  void Parse(const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
      // ArgumentMismatch is a kind of ParseError, so its handler has to stand first; behind the
      // general one its message would never be used.
      app_.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
      // A value option takes whatever follows it, so only the last
      // argument can be one without its value.
      throw UsageError(args.back() + " needs a value");
    } catch (const CLI::ParseError& e) {
      throw UsageError(e.what());
    }
    // Each App reports only the words it could not place itself, so the subcommands are asked as
    // well as the program. Otherwise a misspelt option after merge would be dropped without a
    // word.
    for (const CLI::App* app : {static_cast<const CLI::App*>(&app_), static_cast<const CLI::App*>(merge_),
                                static_cast<const CLI::App*>(verify_), static_cast<const CLI::App*>(report_)})
      if (!app->remaining().empty()) {
        // Only the first word left over is told, and a leading dash decides the wording: --sed
        // gives "unknown option '--sed'", la01 gives "unexpected word 'la01'".
        const std::string word = app->remaining().front();
        throw UsageError((word.starts_with('-') ? "unknown option '" : "unexpected word '") + word + "'");
      }
    for (const auto& [name, texts] : texts_) {
      // name is a std::string, so the search compares characters and not the pointers in the
      // table.
      const bool repeatable = std::find(std::begin(kRepeatableOptions), std::end(kRepeatableOptions), name) !=
                              std::end(kRepeatableOptions);
      // Every value was collected, so --seed 1 --seed 2 arrives as two texts and is refused here,
      // while --instance la01 --instance la02 stays as a list of two.
      if (texts.size() > 1 && !repeatable)
        throw UsageError(name + " is given more than once; it takes one value");
    }
  }

  // Without a subcommand the line describes runs. The same answer comes back before Parse has been
  // called, so it means something only afterwards.
  Command Parsed() const {
    if (merge_->parsed()) return Command::Merge;
    if (verify_->parsed()) return Command::Verify;
    if (report_->parsed()) return Command::Report;
    return Command::Runs;
  }
  bool RecordTrace() const { return record_trace_; }
  // The words a subcommand takes that are no option's: verify's schedule
  // file, report's input.
  const std::vector<std::string>& Positional() const {
    // Asked for by ReadVerify and ReadReport alone; merge's folders go straight into
    // options.merge_folders.
    return verify_->parsed() ? verify_words_ : report_words_;
  }

  // The option's text, or nullptr when it was not given.
  const std::string* Text(const std::string& name) const {
    // The pointer leads into texts_ and is good only while this object lives. Only the first text
    // is returned, which suits the options that Parse holds to one value; a repeatable option has
    // to be read through Texts.
    const std::vector<std::string>& texts = texts_.at(name);
    return texts.empty() ? nullptr : &texts.front();
  }
  const std::vector<std::string>& Texts(const std::string& name) const { return texts_.at(name); }

 private:
  // The returned App is owned by app_, so merge_, verify_ and report_ are plain pointers that must
  // not be deleted.
  CLI::App* AddSubcommand(const char* name, bool& help) {
    CLI::App* command = app_.add_subcommand(name);
    command->set_help_flag();  // --help prints the subcommand's text
    // Unknown words are kept as extras instead of being refused by CLI11, so Parse can name them
    // in the program's own wording.
    command->allow_extras();
    command->add_flag("--help,-h", help);
    return command;
  }
  // Indexing texts_ makes an empty list for the name, which is how Text later knows a registered
  // option that was not given. CLI11 keeps a reference to that list; it stays good while more
  // names are added because a std::map does not move its elements, as a growing vector would.
  void AddValueOption(CLI::App& app, const std::string& name) {
    // One value each time it is given: a word after it is not taken too.
    app.add_option(name, texts_[name])
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  CLI::App app_;
  CLI::App* merge_;
  CLI::App* verify_;
  CLI::App* report_;
  // Shared by the --record-trace of the runs and of merge. It is a bool and has no entry in
  // texts_, which ReadExperiment has to allow for when it walks the names.
  bool record_trace_ = false;
  std::vector<std::string> verify_words_, report_words_;
  // Keyed by the option's name with its dashes; an empty list means that the option was not given.
  std::map<std::string, std::vector<std::string>> texts_;
};

// The problems of a problem option's text: its comma-separated elements. A
// path that is there is taken whole, commas and all.
std::vector<std::string> ProblemElements(ProblemSource source, const std::string& text) {
  // stat tells only whether something is at the path, not what it is. With a file named "a,b.txt"
  // there, that text stays one element; without it the text is split. Benchmarks skip the test, so
  // a file that happens to be called "ft06,ft10" cannot change what --benchmark ft06,ft10 means.
  struct stat info {};
  if (source != ProblemSource::Benchmark && stat(text.c_str(), &info) == 0) return {text};
  return ListElements(text);
}

// The experiment the options define, or read from --experiment FILE.
void ReadExperiment(const CommandLine& command_line, BatchOptions& options) {
  // Filled in one of two ways that exclude each other: from a file, which returns early, or from
  // the options, in the order problems, parameter lists, bounds, budgets, seed and runs. Both ways
  // also set options.runs, and the file's way sets options.seed.
  Experiment& experiment = options.experiment;
  if (const std::string* file = command_line.Text("--experiment")) {
    // Gathers the names that would define the experiment a second time. --out is not among them,
    // because it may complete a file that names no folder.
    std::vector<std::string> defining(std::begin(kDefiningOptions), std::end(kDefiningOptions));
    for (const FieldOption& field : kFieldOptions) defining.emplace_back(field.name);
    for (const auto& [name, budget] : kBudgetOptions) defining.emplace_back(name);
    if (command_line.RecordTrace()) defining.emplace_back("--record-trace");
    // --record-trace is in the list only when it was given, and it has no entry in texts_. Its
    // name must therefore be tested first: Texts would throw for it.
    for (const std::string& name : defining)
      if (name == "--record-trace" || !command_line.Texts(name).empty())
        throw UsageError("--experiment " + *file + " defines the experiment; " + name +
                         " cannot be given with it");
    // Read only after the options have been checked, so a clash on the command line is told before
    // a fault in the file.
    experiment = ReadExperimentFile(*file);
    options.experiment_file = *file;
    // Copied out of the experiment because the later check for a missing seed looks at
    // options.seed, not at the experiment.
    options.seed = experiment.first_seed;
    options.runs = experiment.runs;
    // The folder may come from the file or from --out, but not from both, even when the two are
    // the same.
    if (const std::string* out = command_line.Text("--out")) {
      if (!experiment.out_dir.empty())
        throw UsageError("--experiment " + *file + " names the output folder; --out cannot be given with it");
      experiment.out_dir = *out;
    }
    return;
  }
  // The fixed order of the sources sets the order of the instances: --file a.txt --benchmark ft06
  // puts ft06 first. That matters beyond the listing, as ParseBatchOptions fills the fields of a
  // single run from instance 0.
  for (const ProblemSource source :
       {ProblemSource::Benchmark, ProblemSource::Instance, ProblemSource::File}) {
    for (const std::string& text : command_line.Texts(ProblemOption(source))) {
      for (const std::string& element : ProblemElements(source, text)) {
        // Only benchmark names are checked at this point; an instance name or a path is stored as
        // it was given.
        if (source == ProblemSource::Benchmark && BenchmarkIndex(element.c_str()) < 0)
          throw UsageError("--benchmark is ft06, ft10 or ft20, not '" + element + "'");
        experiment.instances.push_back({source, element});
      }
    }
  }
  // Each name is put together from the dashes and an entry of kSetupOptionNames. It has to be
  // registered through kValueOptions or kFieldOptions as well, or Text throws.
  for (int option = 0; option < kSetupOptionCount; ++option) {
    const std::string name = std::string("--") + kSetupOptionNames[option];
    const std::string* text = command_line.Text(name);
    // Set is not called for a parameter that was not given, so its list stays as a new Experiment
    // has it.
    if (!text) continue;
    std::vector<std::string> elements = ListElements(*text);
    // The result of SelectionOf is not used; the words themselves are stored. The loop has to come
    // before Set, which moves the elements away.
    if (option == kSelectionOption)
      for (const std::string& method : elements) SelectionOf(name, method);
    experiment.lists.Set(SetupOption(option), std::move(elements));
  }
  const auto given = [&](const char* name) -> GivenBound {
    const std::string* text = command_line.Text(name);
    return {name, text ? *text : ""};
  };
  // Called once the problems are in the experiment, since it is handed the whole of it. An absent
  // bound is passed with its option's name and an empty text, so both can be handed over without a
  // test here.
  GiveBounds(experiment, given("--lower-bound"), given("--upper-bound"));
  // The text goes on unconverted, because a budget need not be a number: --target also takes ub.
  for (const auto& [name, budget] : kBudgetOptions)
    if (const std::string* text = command_line.Text(name)) SetBudget(experiment.budgets, budget, name, *text);
  if (const std::string* text = command_line.Text("--seed"))
    options.seed = WholeNumber("--seed", *text, 0, kSeedCount - 1);
  // The most runs is one more than the largest seed: seeds go on from 0 after the last, so
  // kSeedCount runs use each seed once.
  if (const std::string* text = command_line.Text("--runs"))
    options.runs = WholeNumber("--runs", *text, 1, kSeedCount);
  // The 0 goes into the experiment only. options.seed stays empty, so a missing --seed can still
  // be told from --seed 0.
  experiment.first_seed = options.seed.value_or(0);
  experiment.runs = options.runs;
  if (const std::string* out = command_line.Text("--out")) experiment.out_dir = *out;
  experiment.record_trace = command_line.RecordTrace();
}

}  // namespace

// ReadExperiment uses the result as a key of texts_, so each name returned for a real source must
// be a registered option. None has no option and gives an empty text.
const char* ProblemOption(ProblemSource source) {
  switch (source) {
    case ProblemSource::Benchmark:
      return "--benchmark";
    case ProblemSource::File:
      return "--file";
    case ProblemSource::Instance:
      return "--instance";
    case ProblemSource::None:
      break;
  }
  return "";
}

// Makes the options of one problem with one setup. They start from a new BatchOptions, so the
// seed, the number of runs, the outputs and the experiment itself are not carried over. instance
// is used as an index without a check and must be within experiment.instances.
BatchOptions RunOptionsOf(const Experiment& experiment, int instance, const ParameterTexts& setup) {
  BatchOptions options;
  const ExperimentInstance& chosen = experiment.instances[instance];
  options.source = chosen.source;
  // A benchmark is kept as an index, the other sources as the text given. BenchmarkIndex is
  // negative for an unknown name, which ReadExperiment has already refused for names from the
  // command line.
  if (chosen.source == ProblemSource::Benchmark)
    options.benchmark = BenchmarkIndex(chosen.text.c_str());
  else
    options.problem_path = chosen.text;
  options.bounds = BoundsOf(experiment, instance);
  options.problem_name = InstanceName(chosen);
  options.parameters = setup;
  // Matches the two tables by name, since their indexes need not agree; the + 2 steps over the
  // dashes, so "--elite" is compared as "elite". The result tells which fields were given, and
  // WorkerArguments passes on only those.
  for (std::size_t i = 0; i < kFieldOptionCount; ++i)
    for (int option = 0; option < kSetupOptionCount; ++option)
      if (kFieldOptions[i].name + 2 == std::string(kSetupOptionNames[option]))
        options.typed[i] = experiment.lists.given[option];
  options.budgets = experiment.budgets;
  return options;
}

// Several seeds alone do not make an experiment: --benchmark ft06 --runs 30 is none, while
// --population 50,200 is one even with a single run.
bool BatchOptions::IsExperiment() const {
  // One problem with one setup counts as well when it comes with --out, --shard, --list-runs,
  // --record-trace or an experiment file. ParseBatchOptions then insists on an output folder and a
  // seed.
  if (experiment.instances.size() > 1 || !experiment.out_dir.empty() || shard || list_runs ||
      !experiment_file.empty() || experiment.record_trace)
    return true;
  for (const std::vector<std::string>& texts : experiment.lists.texts)
    if (texts.size() > 1) return true;
  return false;
}

namespace {

// verify's problem, schedule file and makespans.
void ReadVerify(const CommandLine& command_line, BatchOptions& options) {
  if (command_line.Positional().size() != 1)
    throw UsageError("verify: give one schedule file (seed,job,operation,machine,start,end)");
  options.verify_schedule = command_line.Positional().front();
  const std::vector<std::string>& instances = command_line.Texts("--instance");
  const std::vector<std::string>& files = command_line.Texts("--file");
  // Parse lets both options repeat, so they are counted here. Adding the counts refuses no
  // problem, two of a kind and one of each with a single test.
  if (instances.size() + files.size() != 1)
    throw UsageError("verify: give the problem once: --instance NAME|PATH or --file PATH");
  // The text is taken whole, without ListElements, so a comma in it is part of the name or path.
  options.source = instances.empty() ? ProblemSource::File : ProblemSource::Instance;
  options.problem_path = instances.empty() ? files.front() : instances.front();
  for (const std::string& text : command_line.Texts("--makespan")) {
    for (const std::string& element : ListElements(text)) {
      // The split is at the first equals sign: 1234=1049 gives seed 1234 and makespan 1049.
      const std::size_t equals = element.find('=');
      if (equals == std::string::npos) throw UsageError("--makespan is SEED=MAKESPAN, not '" + element + "'");
      const int seed = WholeNumber("--makespan", element.substr(0, equals), 0, kSeedCount - 1);
      const int makespan = WholeNumber("--makespan", element.substr(equals + 1), 0, 2147483647);
      // emplace keeps an existing entry and reports false, so a seed given twice is refused even
      // when both makespans are the same.
      if (!options.verify_makespans.emplace(seed, makespan).second)
        throw UsageError("--makespan gives seed " + std::to_string(seed) + " twice");
    }
  }
}

// report's input, folder and target.
void ReadReport(const CommandLine& command_line, BatchOptions& options) {
  if (command_line.Positional().size() != 1)
    throw UsageError("report: give one folder of run records or one merged CSV");
  // Stored without a look at whether it is a folder or a CSV.
  options.report.input = command_line.Positional().front();
  const std::string* out = command_line.Text("--out");
  if (!out) throw UsageError("report: give the report's folder: --out REPORT_DIR");
  options.report.out_dir = *out;
  // Without --target, report.target keeps the value it starts with. The text is not checked here,
  // and it is no budget, although the option's name is the same.
  if (const std::string* target = command_line.Text("--target")) options.report.target = *target;
  // Reads the file directly instead of going through ReadExperiment: report has no options that
  // define an experiment, so none can clash with it. --out is the report's folder here and leaves
  // experiment.out_dir alone.
  if (const std::string* file = command_line.Text("--experiment")) {
    options.experiment = ReadExperimentFile(*file);
    options.experiment_file = *file;
  }
}

}  // namespace

// For callers that want a refusal as text instead of an exception. After a refusal the options are
// those of a new BatchOptions, with nothing of what was read, because the assignment is never
// reached. Exceptions other than UsageError pass through.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  try {
    parsed.options = ParseBatchOptions(args);
  } catch (const UsageError& e) {
    parsed.usage_error = e.what();
  }
  return parsed;
}

// The order of the returns matters: help and the instance list first, then verify and report, then
// merge, then the demands made on runs alone. Fields that a return skips keep their initial
// values.
BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions options;
  // Holds references into options, so options has to be declared first; Parse then fills the flags
  // and merge's folders in place.
  CommandLine command_line(options);
  command_line.Parse(args);
  options.command = command_line.Parsed();
  // Leaves before anything is required, so merge --help needs no folders. The command is set
  // already, which lets a caller choose the matching help text. Unknown options have still been
  // refused by Parse.
  if (options.help || options.list_instances) return options;
  if (options.command == Command::Verify) {
    ReadVerify(command_line, options);
    return options;
  }
  if (options.command == Command::Report) {
    ReadReport(command_line, options);
    return options;
  }
  // Serves runs and merge alike and accepts an experiment without problems; further down that is
  // refused for runs and allowed for merge.
  ReadExperiment(command_line, options);
  if (const std::string* text = command_line.Text("--shard")) options.shard = ParseShard(*text);
  // The fields of one run: the experiment's first.
  if (!options.experiment.instances.empty()) {
    // The fields are copied one by one because first is otherwise a new BatchOptions: assigning it
    // whole would wipe the experiment, the seed, the runs and the flags already read. When there
    // is one problem and one setup, this is the complete description of the run.
    const BatchOptions first =
        RunOptionsOf(options.experiment, 0, ExpandSetups(options.experiment.lists).front());
    options.source = first.source;
    options.benchmark = first.benchmark;
    options.problem_path = first.problem_path;
    options.bounds = first.bounds;
    options.problem_name = first.problem_name;
    options.parameters = first.parameters;
    options.typed = first.typed;
    options.budgets = first.budgets;
  }
  if (const std::string* text = command_line.Text("--jobs"))
    options.jobs = WholeNumber("--jobs", *text, 1, 256);
  // The paths are stored as they were given, before merge and runs part: --csv concerns merge, the
  // others the runs.
  if (const std::string* text = command_line.Text("--write-problem-file")) options.write_problem_file = *text;
  if (const std::string* text = command_line.Text("--trace")) options.trace_file = *text;
  if (const std::string* text = command_line.Text("--schedule")) options.schedule_file = *text;
  if (const std::string* text = command_line.Text("--charts")) options.charts_dir = *text;
  if (const std::string* text = command_line.Text("--csv")) options.merge_csv = *text;

  if (options.command == Command::Merge) {
    if (options.merge_folders.empty()) throw UsageError("merge: give the folders of the records");
    // Either output is enough and both may be given together. The json field is the one that the
    // runs' own --json sets.
    if (options.merge_csv.empty() && !options.json)
      throw UsageError("merge: give --csv FILE, --json or both");
    // Returns ahead of the demands for a problem, an output folder and a seed, so merge works on
    // folders alone, without the options of an experiment.
    return options;
  }
  // On this path source is set only by the copy from the first instance, so None means that no
  // problem was named.
  if (options.source == ProblemSource::None)
    throw UsageError("choose a problem: --benchmark, --file or --instance");
  // One problem with one setup needs no more checks, and options.seed may still be empty here.
  if (!options.IsExperiment()) return options;
  // The order of the pairs decides which option is named when several were given: --json with
  // --trace t.csv is refused for --trace.
  for (const auto& [option, given] : {std::pair{"--trace", !options.trace_file.empty()},
                                      {"--schedule", !options.schedule_file.empty()},
                                      {"--json", options.json},
                                      {"--charts", !options.charts_dir.empty()},
                                      {"--write-problem-file", !options.write_problem_file.empty()}})
    if (given)
      throw UsageError(std::string(option) +
                       " is an output of one problem and setup; an experiment writes a record per run "
                       "(merge them with corvane-batch merge)");
  // Asked of --list-runs too, which counts as an experiment although it makes no run.
  if (options.experiment.out_dir.empty())
    throw UsageError("an experiment writes a record per run: give --out DIR");
  if (!options.seed)
    throw UsageError("an experiment needs --seed N, so that the same command makes the same runs");
  return options;
}

// Describes the problem, setup and budgets in the option names this parser reads, plus the charts
// folder when there is one. The seed and the number of runs are not included. problem_path is a
// parameter of its own, so it can differ from options.problem_path.
std::vector<std::string> WorkerArguments(const BatchOptions& options, const std::string& problem_path) {
  std::vector<std::string> args = {ProblemOption(options.source)};
  // A benchmark goes by its name, looked up with the stored index; problem_path is then not used.
  args.push_back(options.source == ProblemSource::Benchmark ? kBenchmarkInstances[options.benchmark].Name
                                                            : problem_path);
  // A field that was not given is left out, because an option on the command line counts as typed
  // for whoever reads it. With only --population 50 given, this loop adds those two words and
  // nothing about the other fields.
  for (std::size_t i = 0; i < kFieldOptionCount; ++i)
    if (options.typed[i])
      args.insert(args.end(), {kFieldOptions[i].name, options.parameters.*kFieldOptions[i].text});
  // Written every time, since typed has no place for the selection. The index is not checked and
  // must be from 0 to 2.
  args.insert(args.end(), {"--selection", kSelectionNames[options.parameters.Selection]});
  const std::vector<std::string> budgets = BudgetArguments(options.budgets);
  args.insert(args.end(), budgets.begin(), budgets.end());
  if (!options.charts_dir.empty()) args.insert(args.end(), {"--charts", options.charts_dir});
  return args;
}

namespace {

// The raw string keeps its line breaks and blanks, so the layout here is the layout printed. Its
// values are typed by hand: a change to kSeedCount, to the limit of --jobs or to an option's name
// has to be repeated in this text.
std::string BatchHelpText() {
  return R"(corvane-batch: Corvane's runs from the command line, many seeds at once.

Each run goes exactly the way of START in the Corvane window: the same checks,
the same seed handling, the same genetic algorithm, the same log and charts.
The same seed, problem and parameter texts give the same run as the window.

Usage: corvane-batch PROBLEM [PARAMETERS] [RUNS] [BUDGETS] [OUTPUT]
       corvane-batch PROBLEMS [LISTS] --seed N [RUNS] [BUDGETS] --out DIR [EXPERIMENT]
       corvane-batch --list-instances
       corvane-batch merge DIR... [--csv FILE] [--json] [the experiment's options]
       corvane-batch verify PROBLEM SCHEDULE.csv [--makespan SEED=M]
       corvane-batch report DIR|RESULTS.csv --out REPORT_DIR [--target T] [--experiment FILE]

Problem (one of; several make an experiment, below):
  --benchmark ft06|ft10|ft20  a built-in benchmark, as choosing it in the window:
                              the run stops at its known optimum
  --file PATH                 a problem data file, read as "Read File" reads it
                              (rows "[machine,time,machine,time,...]"); no
                              optimum stop. A pipe or /dev/stdin is read once;
                              a device and more than 1 MiB are refused
  --instance NAME or PATH     a bundled instance by its name (la01, ta15; see
                              below), or a file in the standard form of
                              benchmark collections: "jobs machines", then a
                              line per job of machine-time pairs; lines
                              starting with # are comments. It must be a proper
                              problem: every job visits every machine once. A
                              path that is there wins over a name
  --lower-bound N, --upper-bound N
                              the best known bounds of the makespan of a
                              problem of your own (the benchmarks and bundled
                              instances carry theirs)
  --write-problem-file OUT    write the chosen problem as a problem data file
                              that the window can open, and run nothing

Bundled instances: the 162 instances of the classic collections (abz5-9,
ft06/10/20, la01-40, orb01-10, swv01-20, yn1-4, ta01-80) with the best known
lower and upper bounds of their makespans, from the ScheduleOpt benchmarks
(https://github.com/ScheduleOpt/benchmarks) as of August 2026, under CC BY-SA
4.0. They are compiled in, and installed as problem data files for the
window's "Read File" in share/corvane/instances/ under the install prefix
(/usr/share/corvane/instances/la01.dat from the Debian package), with
bounds.tsv and ATTRIBUTION beside them. ta71 ... ta80 are 100 x 20: they do
not fit Corvane's 50 x 50 and are refused when run.
  --list-instances            list each with its size, bounds, closed or open
                              and whether it fits, then the bounds' source,
                              and run nothing

Parameters, as typed into the window's fields (defaults as there; decimals
are written with a point whatever the locale):
  --population 50   --generations 200   --crossover 0.6   --mutation 0.02
  --elite 0.03      --selection roulette|tournament|random   --tournament 10
  Each field given is checked as leaving it in the window checks it, then
  START's checks run. A value the window would refuse is refused with the
  window's message on standard error after the option it concerns, and the
  exit status is 2. An option that takes a value takes one (or one list,
  below).

Runs:
  --seed N          the first run's seed, 0 ... 59999 (default: from the clock,
                    as in the window)
  --runs K          K runs with the seeds N, N+1, ... (after 59999 comes 0;
                    default 1)
  --jobs J          make the runs in J worker processes (default 1); the
                    results come in seed order whatever J is

Budgets (batch only; each ends a run after the generation at which it holds,
in this order; none changes a draw, so a run ended at generation g is, up
to g, the run without it; a benchmark still stops at its optimum):
  --target N        the best makespan is N or less; "--target ub": the
                    instance's best known upper bound
  --stagnation G    G generations without a better best
  --max-evaluations N  no generation is begun that would take the chromosomes
                    evaluated past N (generation 0 always runs)
  --time-limit S    S seconds since the run's start: the one rule that makes
                    a run depend on the machine

Experiments:
  --benchmark, --instance and --file may be given more than once and take
  comma-separated lists (a path that is there is taken whole), and every
  parameter option takes a comma-separated list (--population 50,200
  --selection roulette,tournament): the experiment is every problem (in the
  order benchmarks, instances, files) x every combination of the lists (the
  first option varying slowest; tournament sizes only for tournaments) x
  --runs seeds, and seed r of every setup and problem is N + r. An experiment
  needs --seed N and --out DIR; every problem and every element of every
  list is checked before the first run.
  --out DIR         a record per run, DIR/<instance>/<setup>/s<seed>.json,
                    written whole; the same command again makes only the
                    runs without a complete record there
  --record-trace    records hold every generation's best and average
  --experiment FILE the experiment from a TOML file (see README)
  --shard I/N       only the runs whose index is I modulo N (a Slurm array:
                    --shard $SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT)
  --list-runs       print one stand-alone command per run, and run nothing
  Progress (runs done, skipped, failed, time left) goes to standard error on
  a terminal; one summary line at the end.

Subcommands:
  merge             the records below folders as one table: corvane-batch merge --help
  verify            check schedules against their problem: corvane-batch verify --help
  report            an experiment's tables, figures and web page: corvane-batch report --help

Output:
  one run           the log exactly as the window shows it after the run
  several runs      a line per run (seed, best makespan, generation found,
                    optimum reached) and a summary (best, median, mean and
                    worst makespan, how many runs reached the optimum); a
                    progress bar on standard error when it is a terminal.
                    Where an upper bound is known, each line shows the gap
                    of the run's best to it, (best - upper) / upper x 100 in
                    percent with one decimal, and a second summary line the
                    mean and best gap and how many runs reached the bound
  --trace FILE      CSV: run seed, generation, best and average makespan of
                    every generation of every run
  --schedule FILE   CSV: seed,job,operation,machine,start,end of every run's
                    best schedule (the one the Gantt charts show), jobs and
                    operations from 0, by seed, job and operation; check it
                    with corvane-batch verify
  --json            everything above as JSON on standard output, with the
                    bounds once and each run's gap and best schedule
  --charts DIR      the convergence chart and both Gantt charts of each run,
                    as BMP (as the window saves them) and PNG, named after
                    the problem and the seed (ft10-s1234-jobs.png); DIR is
                    made when missing
  Every output is checked before the first run. A file is written whole or
  not at all: the one it replaces stays as it was when writing fails. When
  an output fails, a run fails or a signal ends the program, the runs
  already finished are printed all the same.

Exit status:
  0       done
  1       an output could not be written
  2       refused input or a bad command line
  3       a run failed (a worker died or a run could not be completed)
  4       verify: a schedule is not valid
  5       merge: duplicate runs, or runs missing from the experiment
  128+N   ended by signal N (SIGINT 130, SIGTERM 143, SIGHUP 129; a reader
          that closed the pipe, SIGPIPE, 141)
  255     memory exhausted ("Memory Allocation Error!"), in the program or in
          a worker
  When runs end in more than one of these ways, the status is the first
  that applies of: 128+N for a signal that ended them, 1, 141 for a closed
  pipe, 255, 3.

Examples:
  corvane-batch --benchmark ft06 --seed 1234
  corvane-batch --benchmark ft10 --selection tournament --runs 30 --jobs 4 --seed 100
  corvane-batch --instance la01.txt --generations 500 --runs 10 --trace la01.csv
  corvane-batch --instance la01.txt --write-problem-file la01.dat
  corvane-batch --list-instances
  corvane-batch --instance ta15 --runs 10 --seed 1 --jobs 4 --schedule ta15.csv
  corvane-batch verify --instance ta15 ta15.csv
  corvane-batch --instance mine.txt --upper-bound 1200 --runs 10 --seed 1
  corvane-batch --benchmark ft10 --instance la01,la02 --population 50,200 \
    --selection roulette,tournament --runs 30 --seed 1 --jobs 8 --out results
  corvane-batch merge results --csv results.csv
  corvane-batch report results --out report
)";
}

// The three options said to change nothing are the ones the CommandLine constructor adds to merge
// after those that define the experiment; the two lists have to stay the same. The exit statuses
// are merge's own selection from those in BatchHelpText.
std::string MergeHelpText() {
  return R"(corvane-batch merge: the records of an experiment as one table.

Usage: corvane-batch merge DIR... [--csv FILE] [--json] [the experiment's options]

Reads every record (s*.json) below the folders and writes one row per run,
in the experiment's order (records of several experiments: each in its
order, the first met first). A run that is there twice is told with both
files, a failed run with its error.
  --csv FILE        the table, written whole or not at all: columns
                    instance,setup,population,generations,crossover,mutation,
                    elite,selection,tournament,seed,best,generation,
                    evaluations,stop_reason,gap,host,started,ms,
                    generations_run,evaluations_run,lower_bound,upper_bound,
                    status,index,experiment (an empty field for none)
  --json            the records as a JSON array on standard output
  The options that define the experiment (--benchmark, --instance, --file,
  the parameter lists, --seed, --runs, the budgets, or --experiment FILE)
  name the runs it should hold: those without a complete record are told,
  and records of other experiments are left out. The experiment's command
  may be given as it is: --out, --jobs and --record-trace are taken and
  change nothing here.

Exit status:
  0       done
  1       the table could not be written
  2       a file there is not a run record, or a bad command line
  5       duplicate runs, or runs missing from the experiment
)";
}

// The header of the CSV is spelled out here, in BatchHelpText and in the message of ReadVerify, so
// a change to the columns touches all three.
std::string VerifyHelpText() {
  return R"(corvane-batch verify: checks schedules against their problem.

Usage: corvane-batch verify PROBLEM SCHEDULE.csv [--makespan SEED=M]
       PROBLEM: --instance NAME or PATH, or --file PATH

Reads the schedules of a CSV as --schedule writes it (the header
seed,job,operation,machine,start,end, then a row per operation, the rows of
each seed one after another) and checks each seed's schedule against the
problem alone, trusting nothing of the run: every operation there once, on
the machine and for the time the problem gives, each job's operations in
their order, none before 0, no two overlapping on a machine. Prints a line
per seed, "seed 7: valid, makespan 1002" with the makespan recomputed, or
the first fault found, naming its job, operation and machine.
  --instance NAME or PATH   the problem: a bundled instance or a file in the
                    standard form, as for the runs
  --file PATH       the problem: a problem data file, read as the window reads it
  --makespan SEED=M the makespan the seed's run reported (its log's last
                    line, or "best" of --json); a schedule whose makespan is
                    another is not valid, and so is a seed given that the
                    file lacks. Comma-separated pairs, or the option again

Example:
  corvane-batch --benchmark ft10 --seed 1234 --schedule ft10.csv
  corvane-batch verify --instance ft10 ft10.csv --makespan 1234=1049

Exit status:
  0       every schedule is valid
  1       standard output could not be written
  2       the problem or the file refused (it is no such CSV), or a bad
          command line
  4       a schedule is not valid
)";
}

// ReadReport does not set the default target told here; it leaves report.target alone when the
// option is missing. The initial value of that field therefore has to agree with this text.
std::string ReportHelpText() {
  return R"(corvane-batch report: the tables, figures and web page of an experiment's runs.

Usage: corvane-batch report DIR|RESULTS.csv --out REPORT_DIR [--target T] [--experiment FILE]

Reads a folder of run records (every s*.json below it, as --out writes them)
or the CSV that merge writes, and writes into REPORT_DIR (made when missing):
end-results.csv (a row per run), statistics.csv (per instance and setup),
comparison.csv (every two setups of an instance: the Mann-Whitney U test,
Holm-corrected), every figure under plots/ as PNG and SVG, and index.html,
which shows them all and opens from the file system without a server. Each
file is written whole or not at all, the page last. Convergence figures need
records with traces (--record-trace); without, the page says so.
  --out REPORT_DIR  where the report goes
  --target T        what a run must reach: ub (the default), each instance's
                    best known upper bound; lb, its lower bound; or a makespan
                    from 0 to 2147483647
  --experiment FILE of the records in DIR, exactly the runs of the experiment
                    the file defines (a folder that an experiment grew into
                    holds the runs of each command that made it)

Example:
  corvane-batch --benchmark ft06,ft10 --selection roulette,tournament --tournament 5 \
                --runs 10 --seed 100 --record-trace --out runs
  corvane-batch report runs --out report

Exit status:
  0       the report is written
  1       a file of it could not be written
  2       the runs refused (records of different experiments, a run recorded
          twice, no records), or a bad command line
)";
}

}  // namespace

// Runs leaves the switch and shares the last return with a value outside the enum, so some help
// text comes back for whatever command is passed.
std::string HelpText(Command command) {
  switch (command) {
    case Command::Merge:
      return MergeHelpText();
    case Command::Verify:
      return VerifyHelpText();
    case Command::Report:
      return ReportHelpText();
    case Command::Runs:
      break;
  }
  return BatchHelpText();
}
