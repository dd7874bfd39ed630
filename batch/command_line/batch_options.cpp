/*
 * Turns the argument list into BatchOptions, and a run's options back into arguments for a worker
 * process. CommandLine gathers the raw texts and flags by option name; a reader for each kind of
 * command then checks them and moves them into the options, raising UsageError at the first fault.
 * Plain runs and merge go through an Experiment, whose first problem and setup also fill the
 * fields of a single run. The help texts are templates, filled in with lists made for the command
 * at hand.
 */
#include "batch/command_line/batch_options.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <map>

#include "batch/command_line/option_table.h"
#include "batch/command_line/whole_number.h"
#include "batch/experiment/experiment_file.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "platform/conversions.h"
#include "platform/exceptions.h"
#include "platform/nearest_name.h"
#include "platform/printable.h"

// The order is shared: position i here is position i in the typed flags, for reading and for
// WorkerArguments alike. Each name must begin with two dashes, because RunRequestOf skips two
// characters to match it with a setup option's name.
const FieldOption kFieldOptions[kFieldOptionCount] = {
    {"--population", &ParameterTexts::Population}, {"--generations", &ParameterTexts::Generations},
    {"--crossover", &ParameterTexts::Crossover},   {"--mutation", &ParameterTexts::Mutation},
    {"--elite", &ParameterTexts::Elite},           {"--tournament", &ParameterTexts::Tournament},
};

namespace {

// The options whose texts define an experiment, besides the field options,
// and the budgets among them.
constexpr const char* kDefiningOptions[] = {"--benchmark",   "--instance",  "--file", "--lower-bound",
                                            "--upper-bound", "--selection", "--seed", "--runs"};
// ReadExperiment uses this table twice: to refuse these options beside --experiment, and to set
// each budget from its text. A budget added here takes part in both.
constexpr std::pair<const char*, Budget> kBudgetOptions[] = {{"--target", Budget::Target},
                                                             {"--stagnation", Budget::Stagnation},
                                                             {"--max-evaluations", Budget::MaxEvaluations},
                                                             {"--time-limit", Budget::TimeLimit}};

// The command line as CLI11 reads it, every option from the table: the
// flags given, and every text each value option was given, in order. An
// option that takes one value (or one list) and was given more is refused
// here; the problem options may be repeated. The subcommand merge takes
// folders, verify a schedule file, report the runs' folder or table, gantt
// a schedule file.
class CommandLine {
 public:
  // Registers every option with each command that takes it. A command's place in apps_ is its
  // value in the Command enumeration, 0 being the plain program; Parsed and Subcommand cast
  // between the two, so kCommandWords must keep the same order.
  CommandLine() : app_("corvane-batch") {
    apps_[0] = &app_;
    for (int command = 1; command < kCommandCount; ++command)
      apps_[command] = app_.add_subcommand(kCommandWords[command]);
    for (CLI::App* app : apps_) {
      // Called without a name it removes CLI11's own help flag. That flag would raise an exception
      // derived from ParseError, which Parse would report as a bad command line.
      app->set_help_flag();  // --help prints the command's HelpText
      app->allow_extras();   // refused below with the program's own message
    }
    // Zero words are accepted too, so that a missing folder or file is refused later with a
    // message that says what to give. The subcommands share one vector for these words.
    Subcommand(Command::Merge).add_option("folders", positional_)->expected(0, -1);
    for (const Command command : {Command::Verify, Command::Report, Command::Gantt})
      Subcommand(command).add_option("input", positional_)->expected(0, -1);
    // CLI11 keeps references to the map entries made here. That works because std::map leaves its
    // elements in place when others are added, and because an option of several commands has one
    // entry for all of them.
    for (const OptionEntry& option : OptionTable())
      for (int command = 0; command < kCommandCount; ++command) {
        // An option the command does not take stays unknown to CLI11 there, so it turns up among
        // the remaining words and Parse refuses it.
        if (!TakesOption(option, command)) continue;
        // Options without a value go to flags_, the others to texts_. Flag looks only in the first
        // map, Text and Texts only in the second. CLI11 takes a long and a short name as one
        // string with a comma between them.
        if (!option.value) {
          const std::string names = option.short_name ? option.name + std::string(",") + option.short_name
                                                      : std::string(option.name);
          apps_[command]->add_flag(names, flags_[option.name]);
          continue;
        }
        // One value each time it is given: a word after it is not taken too.
        apps_[command]
            ->add_option(option.name, texts_[option.name])
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      }
  }

  void Parse(const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
      // ArgumentMismatch derives from ParseError, so its handler has to stand first for the
      // message about the missing value to be used.
      app_.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
      // A value option takes whatever follows it, so only the last
      // argument can be one without its value.
      throw UsageError(args.back() + " needs a value");
    } catch (const CLI::ParseError& e) {
      throw UsageError(e.what());
    }
    // CLI11 collects unknown words instead of raising an error, so without this loop a misspelt
    // option would be ignored. The first word left over is reported, the plain program's before a
    // subcommand's.
    for (int command = 0; command < kCommandCount; ++command)
      if (!apps_[command]->remaining().empty()) {
        const std::string word = apps_[command]->remaining().front();
        // A word without a dash cannot be a misspelt option, so it gets no suggestion.
        if (!word.starts_with('-')) throw UsageError("unexpected word '" + word + "'");
        std::vector<std::string> names;
        for (const OptionEntry& option : OptionTable())
          if (TakesOption(option, command)) names.emplace_back(option.name);
        // Only the options of this command are candidates, so a suggestion is one that it takes.
        // An empty answer means that none is near enough, and the message then ends after the
        // word.
        const std::string nearest = NearestName(word, names);
        throw UsageError("unknown option '" + word + "'" +
                         (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
      }
    // Text hands out only the first text of an option, so a second value would be lost without a
    // word if it were not refused here. Every value is kept by the TakeAll policy just so that
    // this can be seen.
    for (const auto& [name, texts] : texts_) {
      if (texts.size() > 1 && !Repeatable(name))
        throw UsageError(name + " is given more than once; it takes one value");
    }
  }

  // The plain program has no word of its own: it is the answer when no subcommand was parsed. The
  // loop therefore starts at 1.
  Command Parsed() const {
    for (int command = 1; command < kCommandCount; ++command)
      if (apps_[command]->parsed()) return static_cast<Command>(command);
    return Command::Runs;
  }
  // The name must be a flag that some command takes; for another name, or an option with a value,
  // at() raises std::out_of_range. Here that means a slip in the program, not in the command line.
  bool Flag(const std::string& name) const { return flags_.at(name); }
  // The words a subcommand takes that are no option's: merge's folders,
  // verify's and gantt's schedule file, report's input.
  const std::vector<std::string>& Positional() const { return positional_; }

  // The option's text, or nullptr when it was not given.
  const std::string* Text(const std::string& name) const {
    // The pointer leads into this object, so it is good only as long as the CommandLine lives; the
    // readers copy the text into the options.
    const std::vector<std::string>& texts = texts_.at(name);
    return texts.empty() ? nullptr : &texts.front();
  }
  const std::vector<std::string>& Texts(const std::string& name) const { return texts_.at(name); }

 private:
  // A name that is not in the table counts as not repeatable.
  static bool Repeatable(const std::string& name) {
    return std::any_of(OptionTable().begin(), OptionTable().end(),
                       [&](const OptionEntry& option) { return option.name == name && option.repeatable; });
  }
  CLI::App& Subcommand(Command command) { return *apps_[static_cast<int>(command)]; }

  CLI::App app_;
  std::array<CLI::App*, kCommandCount> apps_{};
  std::vector<std::string> positional_;
  std::map<std::string, bool> flags_;
  std::map<std::string, std::vector<std::string>> texts_;
};

// The refusal of a benchmark's name, with the nearest when it is near.
UsageError NotABenchmark(const std::string& name) {
  // The candidates come from the benchmark table itself, so a suggested name is one that
  // BenchmarkIndex finds. The error is returned, not raised, and the callers throw it.
  std::vector<std::string> names;
  for (const BenchmarkInstance& benchmark : kBenchmarkInstances) names.emplace_back(benchmark.Name);
  const std::string nearest = NearestName(name, names);
  return UsageError("--benchmark is ft06, ft10 or ft20, not '" + name + "'" +
                    (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
}

// The problems of a problem option's text: its comma-separated elements. A
// path that is there is taken whole, commas and all.
std::vector<std::string> ProblemElements(ProblemSource source, const std::string& text) {
  // For "a,b.dat", an existing file of that name gives one problem; otherwise there are two, "a"
  // and "b.dat". Benchmark names are not looked up on the disk, so a file that happens to be
  // called "ft06,ft10" does not change their meaning.
  struct stat info {};
  if (source != ProblemSource::Benchmark && stat(text.c_str(), &info) == 0) return {text};
  return ListElements(text);
}

// The problems of one element: for --instance FILE#*, every instance of the
// collection FILE.
std::vector<std::string> InstanceElements(ProblemSource source, const std::string& element) {
  // Only --instance knows collections; an element of the other options stands for itself.
  if (source != ProblemSource::Instance) return {element};
  try {
    return ExpandInstanceArgument(element);
  } catch (const ProblemFormatError& e) {
    // Reworded as a UsageError, the one kind that ParseCommandLine turns into a message, and with
    // the option's name in front.
    throw UsageError(std::string("--instance: ") + e.what());
  }
}

// The experiment the options define, or read from --experiment FILE.
void ReadExperiment(const CommandLine& command_line, BatchOptions& options) {
  // The experiment comes either from a file or from the options, not from a mixture. That branch
  // returns early, so nothing below can change what the file defined.
  Experiment& experiment = options.experiment;
  if (const std::string* file = command_line.Text("--experiment")) {
    // Collects the name of each option that would compete with the file. --record-trace joins the
    // list only when it was given, since flags have no texts to test.
    std::vector<std::string> defining(std::begin(kDefiningOptions), std::end(kDefiningOptions));
    for (const FieldOption& field : kFieldOptions) defining.emplace_back(field.name);
    for (const auto& [name, budget] : kBudgetOptions) defining.emplace_back(name);
    if (command_line.Flag("--record-trace")) defining.emplace_back("--record-trace");
    // For --record-trace, being in the list is reason enough to refuse. Its name must be tested
    // first, because Texts would raise std::out_of_range for a flag.
    for (const std::string& name : defining)
      if (name == "--record-trace" || !command_line.Texts(name).empty())
        throw UsageError("--experiment " + *file + " defines the experiment; " + name +
                         " cannot be given with it");
    experiment = ReadExperimentFile(*file);
    options.experiment_file = *file;
    // The later checks read seed and runs from the options, not from the experiment. Without these
    // copies an experiment file would be refused for lack of --seed.
    options.seed = experiment.first_seed;
    options.runs = experiment.runs;
    if (const std::string* out = command_line.Text("--out")) {
      // The folder has one source: the file when it names one, else --out. With neither it stays
      // empty, and ParseBatchOptions asks for it.
      if (!experiment.out_dir.empty())
        throw UsageError("--experiment " + *file + " names the output folder; --out cannot be given with it");
      experiment.out_dir = *out;
    }
    return;
  }
  // The order of this list decides the order of the problems, however the command line mixes them:
  // "--file a.dat --benchmark ft06" puts ft06 first. The first problem is also the one that fills
  // the fields of a single run.
  for (const ProblemSource source :
       {ProblemSource::Benchmark, ProblemSource::Instance, ProblemSource::File}) {
    for (const std::string& text : command_line.Texts(ProblemOption(source))) {
      for (const std::string& element : ProblemElements(source, text)) {
        // An unknown name gives a negative index. It is stopped here because RunRequestOf stores
        // the index without a test and WorkerArguments looks up the benchmark table with it.
        if (source == ProblemSource::Benchmark && BenchmarkIndex(element.c_str()) < 0)
          throw NotABenchmark(element);
        for (const std::string& instance : InstanceElements(source, element))
          experiment.instances.push_back({source, instance});
      }
    }
  }
  // The setup names carry no dashes, so "population" is looked up as "--population".
  for (int option = 0; option < kSetupOptionCount; ++option) {
    const std::string name = std::string("--") + kSetupOptionNames[option];
    const std::string* text = command_line.Text(name);
    // An option that was not given leaves the experiment's list as it is.
    if (!text) continue;
    std::vector<std::string> elements = ListElements(*text);
    // SelectionOf is called only to have a wrong method refused; its result is dropped and the
    // list keeps the texts. The elements of the other lists are taken as typed here.
    if (option == kSelectionOption)
      for (const std::string& method : elements) SelectionOf(name, method);
    experiment.lists.Set(SetupOption(option), std::move(elements));
  }
  // A bound that was not given is passed on with an empty text and its option's name.
  const auto given = [&](const char* name) -> GivenBound {
    const std::string* text = command_line.Text(name);
    return {name, text ? *text : ""};
  };
  // The two bounds go in together, after the problems are in the experiment.
  GiveBounds(experiment, given("--lower-bound"), given("--upper-bound"));
  for (const auto& [name, budget] : kBudgetOptions)
    if (const std::string* text = command_line.Text(name)) SetBudget(experiment.budgets, budget, name, *text);
  // Seeds run from 0 to kSeedCount - 1. Without the option the seed stays empty, which is not the
  // same as seed 0.
  if (const std::string* text = command_line.Text("--seed"))
    options.seed = int(WholeNumber("--seed", *text, 0, kSeedCount - 1));
  // At least one run, and at most as many as there are seeds.
  if (const std::string* text = command_line.Text("--runs"))
    options.runs = int(WholeNumber("--runs", *text, 1, kSeedCount));
  // The 0 only fills the experiment's field. options.seed stays empty, and by that
  // ParseBatchOptions can still tell a missing --seed from "--seed 0".
  experiment.first_seed = options.seed.value_or(0);
  experiment.runs = options.runs;
  if (const std::string* out = command_line.Text("--out")) experiment.out_dir = *out;
  experiment.record_trace = command_line.Flag("--record-trace");
}

// Raises UsageError when a path or name the experiment uses holds a control
// character (below 0x20, or 0x7f), naming its option, or its key when the
// experiment file gave it: --list-runs prints each run as one line of
// shell, which a newline would cut into commands of their own. The texts
// are those of the runs' command, paths made absolute.
void RefuseControlCharacters(const BatchOptions& options, bool out_on_command_line) {
  // The arguments are walked as pairs of option and value, which is how the names for the message
  // are found.
  const std::vector<std::string> args = ExperimentArguments(options.experiment);
  // Every option of the runs' command takes one value, but --record-trace.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    // A flag has no value, so the walk moves on by one place instead of two. Taken as a pair it
    // would swallow the next option's name, and every later pair would be out of step.
    if (args[i] == "--record-trace") continue;
    const std::string& option = args[i];
    const std::string& text = args[++i];
    // Where char is signed, the bytes of a letter such as é are negative and would pass for less
    // than 0x20; the test for c >= 0 keeps them allowed.
    if (std::none_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7f; }))
      continue;
    // The name is the one the user wrote. A bad population in the file exp is told as "exp:
    // setup.population", but a folder given with --out keeps its option's name even when a file
    // defines the rest.
    std::string named = option;
    if (!options.experiment_file.empty() && !(option == "--out" && out_on_command_line)) {
      const bool setup = std::any_of(std::begin(kSetupOptionNames), std::end(kSetupOptionNames),
                                     [&](const char* name) { return option.substr(2) == name; });
      named = options.experiment_file + ": " + (setup ? "setup." : "") + option.substr(2);
    }
    // The text goes through Printable, since printed raw it would put the control character into
    // the message as well.
    throw UsageError(named + ": " + Printable(text) +
                     " holds a control character; an experiment's paths and names hold none, so that "
                     "--list-runs prints each run as one line");
  }
}

}  // namespace

// The cases are written out without a default, so a compiler can warn when a source is added. The
// empty string for None is no option's name: look up texts only with one of the other sources.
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

// The members are filled by position, so this list must follow the order in which RunRequest
// declares them. Two neighbours of the same type, such as the problem's path and name, could be
// swapped without an error from the compiler.
RunRequest RunRequestOf(const BatchOptions& options) {
  return {options.source,     options.benchmark,     options.problem_path, options.problem_name,
          options.bounds,     options.parameters,    options.typed,        options.budgets,
          options.charts_dir, options.chart_formats, options.chart_size};
}

// Makes the request for one problem of the experiment with one setup. The instance must be a valid
// index into its problems, as it is not tested.
RunRequest RunRequestOf(const Experiment& experiment, int instance, const ParameterTexts& setup) {
  RunRequest options;
  const ExperimentInstance& chosen = experiment.instances[instance];
  options.source = chosen.source;
  // A benchmark is kept by index and has no path; for the other sources the text is the path and
  // the index keeps its initial value.
  if (chosen.source == ProblemSource::Benchmark)
    options.benchmark = BenchmarkIndex(chosen.text.c_str());
  else
    options.problem_path = chosen.text;
  options.bounds = BoundsOf(experiment, instance);
  options.problem_name = InstanceName(chosen);
  options.parameters = setup;
  // The two tables are ordered independently, so they are matched by name: "--population" without
  // its dashes is "population". A field counts as typed only when its list was given, so that
  // defaults are not treated as the user's input.
  for (std::size_t i = 0; i < kFieldOptionCount; ++i)
    for (int option = 0; option < kSetupOptionCount; ++option)
      if (kFieldOptions[i].name + 2 == std::string(kSetupOptionNames[option]))
        options.typed[i] = experiment.lists.given[option];
  options.budgets = experiment.budgets;
  return options;
}

// Decides between the two forms of output: a log or table for one problem and setup, or a record
// for each run. One sign is enough. Many runs alone are none: "--runs 30" stays an ordinary
// command, while "--population 50,200" makes an experiment, having two texts in one list.
bool BatchOptions::IsExperiment() const {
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
  // Verify takes the problem and the file as they are, without splitting at commas, because it
  // checks against a single problem.
  if (command_line.Positional().size() != 1)
    throw UsageError("verify: give one schedule file (seed,job,operation,machine,start,end)");
  options.verify_schedule = command_line.Positional().front();
  const std::vector<std::string>& instances = command_line.Texts("--instance");
  const std::vector<std::string>& files = command_line.Texts("--file");
  // Adding the sizes catches three mistakes at once: no problem, one of each option, and the same
  // option given twice. It also ensures that front() below has something to return.
  if (instances.size() + files.size() != 1)
    throw UsageError("verify: give the problem once: --instance NAME|PATH or --file PATH");
  options.source = instances.empty() ? ProblemSource::File : ProblemSource::Instance;
  options.problem_path = instances.empty() ? files.front() : instances.front();
  for (const std::string& text : command_line.Texts("--makespan")) {
    for (const std::string& element : ListElements(text)) {
      // "7=1002" gives seed 7 and makespan 1002. A missing sign has to be refused first: npos + 1
      // is 0, so the second substr would return the whole text as the makespan.
      const std::size_t equals = element.find('=');
      if (equals == std::string::npos) throw UsageError("--makespan is SEED=MAKESPAN, not '" + element + "'");
      const int seed = int(WholeNumber("--makespan", element.substr(0, equals), 0, kSeedCount - 1));
      // The limit is the largest 32-bit int, so the conversion loses nothing.
      const int makespan = int(WholeNumber("--makespan", element.substr(equals + 1), 0, 2147483647));
      // emplace keeps the first entry and reports the clash. A seed given twice is refused even
      // with equal makespans, and also when the two stand in separate --makespan options.
      if (!options.verify_makespans.emplace(seed, makespan).second)
        throw UsageError("--makespan gives seed " + std::to_string(seed) + " twice");
    }
  }
}

// report's input, folder and target.
void ReadReport(const CommandLine& command_line, BatchOptions& options) {
  // Whether the input is a folder or a CSV is not decided here; the text is passed on as given.
  if (command_line.Positional().size() != 1)
    throw UsageError("report: give one folder of run records or one merged CSV");
  options.report.input = command_line.Positional().front();
  const std::string* out = command_line.Text("--out");
  if (!out) throw UsageError("report: give the report's folder: --out REPORT_DIR");
  options.report.out_dir = *out;
  // Target and axis are kept as texts. This --target goes to the report and not through SetBudget,
  // as a run's does.
  if (const std::string* target = command_line.Text("--target")) options.report.target = *target;
  if (const std::string* axis = command_line.Text("--axis")) options.report.axis = *axis;
  // Only the experiment and the file's name are taken over. Seed and runs are not copied as in
  // ReadExperiment, since a report makes no runs.
  if (const std::string* file = command_line.Text("--experiment")) {
    options.experiment = ReadExperimentFile(*file);
    options.experiment_file = *file;
  }
}

// convert's problem, form and file.
void ReadConvert(const CommandLine& command_line, BatchOptions& options) {
  const std::vector<std::string>& instances = command_line.Texts("--instance");
  const std::vector<std::string>& benchmarks = command_line.Texts("--benchmark");
  // One problem in all: a repeated option is refused like a mixture of the two, and the else
  // branch below can rely on an instance being there.
  if (instances.size() + benchmarks.size() != 1)
    throw UsageError("convert: give the problem once: --instance NAME|PATH or --benchmark NAME");
  if (!benchmarks.empty()) {
    options.source = ProblemSource::Benchmark;
    // The table index is what the rest of the program uses, so an unknown name is refused before
    // the form and the file are looked at.
    options.benchmark = BenchmarkIndex(benchmarks.front().c_str());
    if (options.benchmark < 0) throw NotABenchmark(benchmarks.front());
  } else {
    options.source = ProblemSource::Instance;
    options.problem_path = instances.front();
  }
  const std::string* to = command_line.Text("--to");
  if (!to) throw UsageError("convert: give the form to write: --to standard|taillard|dat");
  // The words are compared exactly, so "Standard" is refused. A form added here also needs its
  // word in both messages and in the convert help text.
  if (*to != "standard" && *to != "taillard" && *to != "dat")
    throw UsageError("--to is standard, taillard or dat, not '" + *to + "'");
  options.convert_to = *to;
  const std::string* out = command_line.Text("--out");
  if (!out) throw UsageError("convert: give the file to write: --out FILE");
  options.convert_out = *out;
}

// gantt's problem, schedule file and drawing.
void ReadGantt(const CommandLine& command_line, BatchOptions& options) {
  GanttRequest& gantt = options.gantt;
  if (command_line.Positional().size() != 1)
    throw UsageError("gantt: give one schedule file (seed,job,operation,machine,start,end)");
  gantt.schedule = command_line.Positional().front();
  // Counts the problems over all three options, as each may be repeated. Every pass overwrites the
  // one before, so source and path mean something only once the count has proved to be 1.
  int problems = 0;
  for (const ProblemSource source : {ProblemSource::Instance, ProblemSource::File, ProblemSource::Benchmark})
    for (const std::string& text : command_line.Texts(ProblemOption(source))) {
      ++problems;
      options.source = source;
      options.problem_path = text;
    }
  if (problems != 1)
    throw UsageError("gantt: give the problem once: --instance NAME|PATH, --file PATH or --benchmark NAME");
  // The loop stored the benchmark's name as the path. It is turned into an index here, and the
  // name stays where it is.
  if (options.source == ProblemSource::Benchmark) {
    options.benchmark = BenchmarkIndex(options.problem_path.c_str());
    if (options.benchmark < 0) throw NotABenchmark(options.problem_path);
  }
  const std::string* out = command_line.Text("--out");
  if (!out) throw UsageError("gantt: give the picture's file: --out FILE.svg, FILE.pdf or FILE.png");
  // The ending is compared exactly, so FILE.SVG is refused. This happens before any file is read.
  if (!out->ends_with(".svg") && !out->ends_with(".pdf") && !out->ends_with(".png"))
    throw UsageError("--out must name a .svg, .pdf or .png file, not '" + *out + "'");
  gantt.out = *out;
  // Without --seed the request keeps its initial value.
  if (const std::string* text = command_line.Text("--seed"))
    gantt.seed = int(WholeNumber("--seed", *text, 0, kSeedCount - 1));
  if (const std::string* text = command_line.Text("--size")) {
    gantt.size = ParseImageSize(*text);
    // An empty result covers a malformed text as well as a side out of range, which is why one
    // message states both the form and the limits.
    if (!gantt.size)
      throw UsageError("--size is WIDTHxHEIGHT in pixels, each " + std::to_string(kMinImageSide) + " to " +
                       std::to_string(kMaxImageSide) + ", not '" + *text + "'");
  }
  if (const std::string* text = command_line.Text("--by")) {
    // Keeps each word beside its kind. When --by is absent the rows keep the request's initial
    // value.
    const std::pair<const char*, ScheduleRows> kinds[] = {
        {"job", ScheduleRows::Job}, {"machine", ScheduleRows::Machine}, {"both", ScheduleRows::Both}};
    const auto kind =
        std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return *text == k.first; });
    if (kind == std::end(kinds)) throw UsageError("--by is job, machine or both, not '" + *text + "'");
    gantt.rows = kind->second;
  }
}

// --chart-format and --chart-size, which only --charts takes.
void ReadChartFiles(const CommandLine& command_line, BatchOptions& options) {
  // The order given is kept and repeats are dropped: "png,svg,png" leaves png and svg. With no
  // option the list stays empty.
  if (const std::string* text = command_line.Text("--chart-format")) {
    for (const std::string& format : ListElements(*text)) {
      if (format != "png" && format != "svg" && format != "pdf")
        throw UsageError("--chart-format is png, svg or pdf (or a comma-separated list), not '" + format +
                         "'");
      if (std::find(options.chart_formats.begin(), options.chart_formats.end(), format) ==
          options.chart_formats.end())
        options.chart_formats.push_back(format);
    }
  }
  if (const std::string* text = command_line.Text("--chart-size")) {
    options.chart_size = ParseImageSize(*text);
    if (!options.chart_size)
      throw UsageError("--chart-size is WIDTHxHEIGHT in pixels, each " + std::to_string(kMinImageSide) +
                       " to " + std::to_string(kMaxImageSide) + ", not '" + *text + "'");
  }
  // Reads charts_dir, so the caller must have set it already. When both options are there without
  // --charts, the message names --chart-size.
  if ((!options.chart_formats.empty() || options.chart_size) && options.charts_dir.empty())
    throw UsageError(std::string(options.chart_size ? "--chart-size" : "--chart-format") +
                     " tells how --charts DIR saves the charts: give --charts too");
}

}  // namespace

// For callers that want the refusal as a text instead of an exception. After a refusal the options
// are those of a fresh BatchOptions, not the half that was read, because the assignment did not
// happen. Exceptions other than UsageError pass through.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  try {
    parsed.options = ParseBatchOptions(args);
  } catch (const UsageError& e) {
    parsed.usage_error = e.what();
  }
  return parsed;
}

// The order matters throughout: the flags first, then the early returns, then the readers, and
// last the rules that compare several options.
BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions options;
  CommandLine command_line;
  command_line.Parse(args);
  options.command = command_line.Parsed();
  options.help = command_line.Flag("--help");
  options.version = command_line.Flag("--version");
  options.json = command_line.Flag("--json");
  options.list_runs = command_line.Flag("--list-runs");
  options.list_instances = command_line.Flag("--list-instances");
  options.gantt.critical_path = command_line.Flag("--critical-path");
  if (options.command == Command::Merge) options.merge_folders = command_line.Positional();
  // Leaves before any value is looked at, so "merge --help" needs no folders and "--runs x --help"
  // still prints the help. Unknown options and repeated values have been refused by Parse all the
  // same.
  if (options.help || options.version || options.list_instances) return options;
  // These four subcommands fill fields of their own and return, so they do not meet the rules for
  // runs further down.
  if (options.command == Command::Verify) {
    ReadVerify(command_line, options);
    return options;
  }
  if (options.command == Command::Report) {
    ReadReport(command_line, options);
    return options;
  }
  if (options.command == Command::Convert) {
    ReadConvert(command_line, options);
    return options;
  }
  if (options.command == Command::Gantt) {
    ReadGantt(command_line, options);
    return options;
  }
  // Reached by plain runs and by merge, which describes the runs it expects with the same options.
  ReadExperiment(command_line, options);
  // A shard alone makes the command an experiment, so --out and --seed become necessary with it.
  if (const std::string* text = command_line.Text("--shard")) options.shard = ParseShard(*text);
  // The fields of one run: the experiment's first.
  if (!options.experiment.instances.empty()) {
    // For a single run this is all there is to do. For an experiment it is only the first
    // combination: of "--population 50,200" the field gets 50. Code that carries out an experiment
    // must therefore use options.experiment and not these fields.
    const RunRequest first =
        RunRequestOf(options.experiment, 0, ExpandSetups(options.experiment.lists).front());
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
    options.jobs = int(WholeNumber("--jobs", *text, 1, 256));
  if (const std::string* text = command_line.Text("--write-problem-file")) options.write_problem_file = *text;
  if (const std::string* text = command_line.Text("--trace")) options.trace_file = *text;
  if (const std::string* text = command_line.Text("--schedule")) options.schedule_file = *text;
  if (const std::string* text = command_line.Text("--charts")) options.charts_dir = *text;
  // Must follow the line that sets charts_dir, or each use of --chart-format would be refused.
  ReadChartFiles(command_line, options);
  if (const std::string* text = command_line.Text("--csv")) options.merge_csv = *text;

  // Merge may be called without a problem, so it returns before one is demanded. For the same
  // reason its --json does not meet the rule against single-run outputs.
  if (options.command == Command::Merge) {
    if (options.merge_folders.empty()) throw UsageError("merge: give the folders of the records");
    if (options.merge_csv.empty() && !options.json)
      throw UsageError("merge: give --csv FILE, --json or both");
    return options;
  }
  // The source is still None exactly when no problem was given: the block above sets it from the
  // first one.
  if (options.source == ProblemSource::None)
    throw UsageError("choose a problem: --benchmark, --file or --instance");
  // A single problem and setup may go without --seed and --out, so it is done here.
  if (!options.IsExperiment()) return options;
  // The outputs are tried in this order and the first one given is named. The rule holds for an
  // experiment of one problem too, such as one that only asks for --list-runs.
  for (const auto& [option, given] : {std::pair{"--trace", !options.trace_file.empty()},
                                      {"--schedule", !options.schedule_file.empty()},
                                      {"--json", options.json},
                                      {"--charts", !options.charts_dir.empty()},
                                      {"--write-problem-file", !options.write_problem_file.empty()}})
    if (given)
      throw UsageError(std::string(option) +
                       " is an output of one problem and setup; an experiment writes a record per run "
                       "(merge them with corvane-batch merge)");
  // Something other than --out can have made this an experiment, for example a second problem, so
  // the folder may still be missing.
  if (options.experiment.out_dir.empty())
    throw UsageError("an experiment writes a record per run: give --out DIR");
  if (!options.seed)
    throw UsageError("an experiment needs --seed N, so that the same command makes the same runs");
  // Comes last, when the experiment is known to be complete, and needs to know where the folder
  // came from to name it properly.
  RefuseControlCharacters(options, command_line.Text("--out") != nullptr);
  return options;
}

// The reverse of parsing: read again by ParseBatchOptions, these arguments give the worker the
// same problem and setup. Seeds, jobs, trace and schedule files are left out. The problem path is
// a parameter of its own, so that a worker can be sent to another file than the one the user
// named.
std::vector<std::string> WorkerArguments(const BatchOptions& options, const std::string& problem_path) {
  std::vector<std::string> args = {ProblemOption(options.source)};
  args.push_back(options.source == ProblemSource::Benchmark ? kBenchmarkInstances[options.benchmark].Name
                                                            : problem_path);
  // Only the fields that were typed are passed. Passing the defaults too would mark them as typed
  // in the worker, and they would go through the exit checks.
  for (std::size_t i = 0; i < kFieldOptionCount; ++i)
    if (options.typed[i])
      args.insert(args.end(), {kFieldOptions[i].name, options.parameters.*kFieldOptions[i].text});
  // The method is always passed, default or not. It must be a valid index into kSelectionNames.
  args.insert(args.end(), {"--selection", kSelectionNames[options.parameters.Selection]});
  const std::vector<std::string> budgets = BudgetArguments(options.budgets);
  args.insert(args.end(), budgets.begin(), budgets.end());
  if (!options.charts_dir.empty()) args.insert(args.end(), {"--charts", options.charts_dir});
  if (!options.chart_formats.empty()) {
    // Joined into one value, as ReadChartFiles splits it: png and svg become "png,svg". The option
    // may be given only once, so it cannot be repeated for each format.
    std::string formats;
    for (const std::string& format : options.chart_formats) formats += (formats.empty() ? "" : ",") + format;
    args.insert(args.end(), {"--chart-format", formats});
  }
  // Written in the form ParseImageSize reads: width 800 and height 600 give "800x600".
  if (options.chart_size)
    args.insert(args.end(), {"--chart-size", std::to_string(options.chart_size->width) + "x" +
                                                 std::to_string(options.chart_size->height)});
  return args;
}

namespace {

// This and the texts below are raw strings: backslashes and quotes stand for themselves, and a
// closing parenthesis directly before a quote would end the text. A brace opens a section for
// Filled, so it cannot be used for anything else. Where words follow a section on the same line,
// as after {Parameters}, its list is expected to end with a line break.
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
       corvane-batch report DIR|RESULTS.csv --out REPORT_DIR [--target T] [--axis A] [--experiment FILE]
       corvane-batch convert PROBLEM --to standard|taillard|dat --out FILE
       corvane-batch gantt PROBLEM SCHEDULE.csv --out FILE [--critical-path]

Problem (one of; several make an experiment, below):
{Problem}
Bundled instances: the 162 instances of the classic collections (abz5-9,
ft06/10/20, la01-40, orb01-10, swv01-20, yn1-4, ta01-80) with the best known
lower and upper bounds of their makespans, from the ScheduleOpt benchmarks
(https://github.com/ScheduleOpt/benchmarks) as of August 2026, under CC BY-SA
4.0. They are compiled in, and installed as problem data files for the
window's "Read File" in share/corvane/instances/ under the install prefix
(/usr/share/corvane/instances/la01.dat from the Debian package), with
bounds.tsv and ATTRIBUTION beside them. ta71 ... ta80 are 100 x 20: they do
not fit Corvane's 50 x 50 and are refused when run.
{Bundled instances}
Parameters, as typed into the window's fields (defaults as there; decimals
are written with a point whatever the locale):
{Parameters}  Each field given is checked as leaving it in the window checks it, then
  START's checks run. A value the window would refuse is refused with the
  window's message on standard error after the option it concerns, and the
  exit status is 2. An option that takes a value takes one (or one list,
  below).

Runs:
{Runs}
Budgets (batch only; each ends a run after the generation at which it holds,
in this order; none changes a draw, so a run ended at generation g is, up
to g, the run without it; a benchmark still stops at its optimum):
{Budgets}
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
{Experiments}  Progress (runs done, skipped, failed, time left) goes to standard error on
  a terminal; one summary line at the end.

Subcommands:
  merge             the records below folders as one table: corvane-batch merge --help
  verify            check schedules against their problem: corvane-batch verify --help
  report            an experiment's tables, figures and web page: corvane-batch report --help
  convert           write a problem in another form: corvane-batch convert --help
  gantt             draw a schedule as a Gantt chart: corvane-batch gantt --help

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
{Output}  Every output is checked before the first run. A file is written whole or
  not at all: the one it replaces stays as it was when writing fails. When
  an output fails, a run fails or a signal ends the program, the runs
  already finished are printed all the same.

Exit status:
  0       done
  1       an output could not be written
  2       refused input or a bad command line
  3       a run failed (a worker died or a run could not be completed)
  4       verify: a schedule is not valid; gantt: the schedule drawn is not
  5       merge: duplicate runs, or runs missing from the experiment
  128+N   ended by signal N (SIGINT 130, SIGTERM 143, SIGHUP 129; a reader
          that closed the pipe, SIGPIPE, 141)
  255     memory exhausted ("Memory Allocation Error!"), in the program or in
          a worker
  When runs end in more than one of these ways, the status is the first
  that applies of: 128+N for a signal that ended them, 1, 141 for a closed
  pipe, 255, 3.

Help:
{Help}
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
  corvane-batch convert --instance ta15 --to taillard --out ta15.txt
)";
}

// The promise that the experiment's command can be given as it is rests on ParseBatchOptions,
// where merge reads these options through ReadExperiment and returns before the experiment rules.
// Change the two together.
std::string MergeHelpText() {
  return R"(corvane-batch merge: the records of an experiment as one table.

Usage: corvane-batch merge DIR... [--csv FILE] [--json] [the experiment's options]

Reads every record (s*.json) below the folders and writes one row per run,
in the experiment's order (records of several experiments: each in its
order, the first met first). A run that is there twice is told with both
files, a failed run with its error.
{options}  The options that define the experiment (--benchmark, --instance, --file,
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

// The problem line leaves out --benchmark, as ReadVerify looks only at --instance and --file; the
// example therefore names ft10 as an instance.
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
{options}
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

// Unlike verify, this command does take --benchmark. The three endings and the words for --by are
// checked in ReadGantt, so a new one has to be added there too.
std::string GanttHelpText() {
  return R"(corvane-batch gantt: draws a schedule as a Gantt chart.

Usage: corvane-batch gantt PROBLEM SCHEDULE.csv --out FILE [--seed N] [--size WxH]
                           [--by job|machine|both] [--critical-path]
       PROBLEM: --instance NAME or PATH, --file PATH or --benchmark NAME

Reads a schedule file as --schedule writes it, makes the checks verify
makes, and draws the schedule: a bar per operation on the row of its machine
or job, coloured by job (the window's job colours where they differ, other
distinct colours beyond them), a legend of the jobs and the time axis. In
SVG each bar carries a title (job, operation, machine, start, end,
duration) that a browser shows on hover; SVG and PDF keep text as text.
Prints the file's name and the chart's caption.
{options}
Example:
  corvane-batch --benchmark ft06 --seed 1234 --schedule ft06.csv
  corvane-batch gantt --benchmark ft06 ft06.csv --out ft06.svg --critical-path

Exit status:
  0       the picture is written
  1       the picture or standard output could not be written
  2       the problem, the file or the seed refused, or a bad command line
  4       the schedule is not valid (verify's message says why)
)";
}

// The folder after --out is required, as the usage line shows by leaving it without brackets;
// ReadReport refuses a command without it. Target, axis and experiment may be left out.
std::string ReportHelpText() {
  return R"(corvane-batch report: the tables, figures and web page of an experiment's runs.

Usage: corvane-batch report DIR|RESULTS.csv --out REPORT_DIR [--target T] [--axis A] [--experiment FILE]

Reads a folder of run records (every s*.json below it, as --out writes them)
or the CSV that merge writes, and writes into REPORT_DIR (made when missing):
end-results.csv (a row per run), statistics.csv (per instance and setup),
comparison.csv (every two setups of an instance: the Mann-Whitney U test,
Holm-corrected), summary.csv (each setup's rank per instance, mean rank and
the instances where it is significantly best; Friedman's test on the page),
tables.tex (the statistics and ranks as LaTeX booktabs tables), every figure
under plots/ as PNG and SVG, and index.html, which shows them all and opens
from the file system without a server. Each file is written whole or not at
all, the page last. Convergence figures need records with traces
(--record-trace); without, the page says so.
{options}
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

// Here the text goes on directly after {options}, on the same line. The three forms in the usage
// line are the ones ReadConvert compares with.
std::string ConvertHelpText() {
  return R"(corvane-batch convert: writes a problem in another form.

Usage: corvane-batch convert PROBLEM --to standard|taillard|dat --out FILE
       PROBLEM: --instance NAME, PATH or FILE#NAME, or --benchmark ft06|ft10|ft20

Reads the problem as the runs do (a file in the standard form, the Taillard
form or an OR-Library collection; up to 100 jobs and machines, so that
ta71 ... ta80 convert too) and writes it, whole or not at all:
{options}Reading what convert wrote gives the same problem.

Example:
  corvane-batch convert --instance ta15 --to taillard --out ta15.txt
  corvane-batch --instance ta15.txt --runs 10 --seed 1

Exit status:
  0       the file is written
  1       the file could not be written
  2       the problem refused, or a bad command line
)";
}

// The help text with each "{Section}" replaced by the command's options of
// that section ("{options}": a subcommand's own).
std::string Filled(std::string text, Command command) {
  // The search goes on behind the inserted list, so a brace inside a list is left as it is and
  // cannot start another replacement. Each opening brace in a template needs its closing one.
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
    const std::size_t close = text.find('}', open);
    // With braces at 10 and 15, "{Runs}" gives the 4 characters from 11, "Runs", and the
    // replacement covers all 6.
    const std::string section = text.substr(open + 1, close - open - 1);
    // "options" is passed on as an empty section name, which asks for the subcommand's own list.
    const std::string list = HelpList(static_cast<int>(command), section == "options" ? "" : section);
    text.replace(open, close - open + 1, list);
    open += list.size();
  }
  return text;
}

}  // namespace

// Plain runs leave the switch and take the last line, which also gives the function a result on
// every path. The command is handed to Filled as well, since a section's list depends on it.
std::string HelpText(Command command) {
  switch (command) {
    case Command::Convert:
      return Filled(ConvertHelpText(), command);
    case Command::Merge:
      return Filled(MergeHelpText(), command);
    case Command::Verify:
      return Filled(VerifyHelpText(), command);
    case Command::Report:
      return Filled(ReportHelpText(), command);
    case Command::Gantt:
      return Filled(GanttHelpText(), command);
    case Command::Runs:
      break;
  }
  return Filled(BatchHelpText(), command);
}
