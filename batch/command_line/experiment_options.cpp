/*
 * Keeps the tables of the options that define an experiment, binds them to the fields of an
 * ExperimentTexts, and turns the collected texts into a DefinedExperiment. A command first calls
 * the Bind functions it needs, the command line is then parsed into the bound texts, and only
 * after that can ReadExperimentOptions and JobsOf read them. ReadExperimentOptions takes one of
 * two ways: an experiment file, which excludes the defining options, or the options themselves.
 * RefuseControlCharacters works on the result of either. The tables are reached by position, so
 * their rows, the arrays of texts and the Bind functions must keep the same order.
 */
#include "batch/command_line/experiment_options.h"

#include <sys/stat.h>

#include <algorithm>

#include "batch/command_line/comma_hint.h"
#include "batch/experiment/experiment_file.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "batch/vocabulary/word_lists.h"
#include "ga_loop/random_source.h"
#include "platform/printable.h"

namespace {

// The rows are picked by number in ProblemOptionEntry and BindProblems, so a row inserted or moved
// here has to be followed there. The table is a local static because CommandOptions keeps pointers
// to the entries, which must stay valid after the call.
const std::array<OptionEntry, 5>& ProblemEntries() {
  static const std::array<OptionEntry, 5> entries = {
      ChoiceOption(
          {.name = "--benchmark",
           .section = "Problem",
           .help = "a built-in benchmark, as choosing it in the window: the run stops at its known optimum",
           .list = true,
           .repeatable = true},
          BenchmarkNames()),
      OptionEntry{.name = "--file",
                  .value = "PATH",
                  .completion = Completion::File,
                  .section = "Problem",
                  .help =
                      "a problem data file, read as \"Read File\" reads it (rows "
                      "\"[machine,time,machine,time,...]\"); no optimum stop. A pipe or /dev/stdin is read "
                      "once; a device and more than 1 MiB are refused",
                  .repeatable = true},
      OptionEntry{
          .name = "--instance",
          .value = "NAME|PATH",
          .completion = Completion::Instance,
          .section = "Problem",
          .help =
              "a bundled instance by its name (la01, ta15; see below), or a file in the standard form of "
              "benchmark collections: \"jobs machines\", then a line per job of machine-time pairs; lines "
              "starting with # are comments. It must be a proper problem: every job visits every machine "
              "once. A path that is there wins over a name; a name is matched whatever the case of its "
              "letters. The file may also be in the Taillard form "
              "(\"jobs machines\", the times, then the machines from 1, a row per job; Taillard's headings "
              "allowed) or an OR-Library collection (\"instance NAME\", a description, a row of +, the "
              "standard form, per instance); a file that reads as the standard form is taken as one. --json "
              "and records say which (\"format\": standard, taillard, or-library). --instance FILE#NAME is "
              "the instance NAME of the collection FILE; a collection of several is refused whole. In an "
              "experiment, FILE#* is every instance of FILE",
          .list = true,
          .repeatable = true},
      OptionEntry{.name = "--lower-bound",
                  .value = "N",
                  .section = "Problem",
                  .help =
                      "the best known lower bound of the makespan of a problem of your own (the benchmarks "
                      "and bundled instances carry theirs)"},
      OptionEntry{.name = "--upper-bound",
                  .value = "N",
                  .section = "Problem",
                  .help = "the best known upper bound of the makespan of a problem of your own"},
  };
  return entries;
}

// A row each of the parameter table, its help with the window's default.
const std::array<OptionEntry, kSetupOptionCount>& ParameterEntries() {
  static const std::array<OptionEntry, kSetupOptionCount> entries = [] {
    // The row number is also the SetupOption value: kParameterRows, this table and
    // ExperimentTexts::parameters are all indexed by it.
    std::array<OptionEntry, kSetupOptionCount> made;
    // Default-constructed, it holds the window's defaults, so the defaults quoted in the help come
    // from the same place as the window's.
    const ParameterTexts window;
    for (int option = 0; option < kSetupOptionCount; ++option) {
      const ParameterRow& row = kParameterRows[option];
      OptionEntry entry{
          .name = row.option,
          .section = "Parameters",
          .help = std::string(row.help) + " (default " + ParameterText(window, SetupOption(option)) + ")",
          .list = true};
      // The entry's value is still unset here, which ChoiceOption needs: it appends the names to
      // whatever value is there, so a placeholder set earlier would stand in front of them.
      if (option == kSelectionOption) {
        made[option] = ChoiceOption(std::move(entry), {kSelectionNames.begin(), kSelectionNames.end()});
      } else {
        entry.value = row.value;
        made[option] = std::move(entry);
      }
    }
    return made;
  }();
  return entries;
}

// BindRuns picks these rows by number: seed, runs, jobs.
const std::array<OptionEntry, 3>& RunEntries() {
  static const std::array<OptionEntry, 3> entries = {
      OptionEntry{.name = "--seed",
                  .value = "N",
                  .section = "Runs",
                  .help = "the first run's seed, 0 ... 59999 (default: from the clock, as in the window)"},
      OptionEntry{.name = "--runs",
                  .value = "K",
                  .section = "Runs",
                  .help = "K runs with the seeds N, N+1, ... (after 59999 comes 0; default 1)"},
      OptionEntry{.name = "--jobs",
                  .value = "J",
                  .section = "Runs",
                  .help = "make the runs in J worker processes (default 1); the results come in seed order "
                          "whatever J is"},
  };
  return entries;
}

// A row each of the budgets' table.
const std::array<OptionEntry, std::size(kBudgetOptions)>& BudgetEntries() {
  static const std::array<OptionEntry, std::size(kBudgetOptions)> entries = [] {
    std::array<OptionEntry, std::size(kBudgetOptions)> made;
    // Row i describes kBudgetOptions[i], the same index that BindBudgets and ReadExperimentOptions
    // use for texts.budgets.
    for (std::size_t i = 0; i < made.size(); ++i) {
      const BudgetOption& budget = kBudgetOptions[i];
      made[i] = {.name = budget.option, .value = budget.value, .section = "Budgets", .help = budget.help};
      // Only a budget with a set list of words completes to them; the others keep the completion
      // an entry has by default.
      if (budget.words) {
        made[i].words = budget.words;
        made[i].completion = Completion::Words;
      }
    }
    return made;
  }();
  return entries;
}

// BindRecords picks these rows by number. The middle one has no value, since it is bound as a
// flag.
const std::array<OptionEntry, 3>& RecordEntries() {
  static const std::array<OptionEntry, 3> entries = {
      OptionEntry{
          .name = "--out",
          .value = "DIR",
          .completion = Completion::Folder,
          .section = "Experiments",
          .help = "a record per run, DIR/<instance>/<setup>/s<seed>.json, written whole; the same command "
                  "again makes only the runs without a complete record there"},
      OptionEntry{.name = "--record-trace",
                  .section = "Experiments",
                  .help = "records hold every generation's best and average"},
      OptionEntry{.name = "--experiment",
                  .value = "FILE",
                  .completion = Completion::File,
                  .section = "Experiments",
                  .help = "the experiment from a TOML file: examples/experiment.toml has every key "
                          "(/usr/share/doc/corvane/examples/ from the Debian package)"},
  };
  return entries;
}

// The problems of a problem option's text: its comma-separated elements. A
// path that is there is taken whole, commas and all.
std::vector<std::string> ProblemElements(ProblemSource source, const std::string& text) {
  struct stat info {};
  // With a file named "a,b.txt" present, that text stays one problem; without it, it becomes "a"
  // and "b.txt". stat looks at the path without opening it, so a pipe that can be read only once
  // is left untouched. Benchmarks are names, never paths, so a file that happens to have the same
  // name does not matter to them.
  if (source != ProblemSource::Benchmark && stat(text.c_str(), &info) == 0) return {text};
  return ListElements(text);
}

// The experiment of --experiment FILE; the options that would define it
// too are refused, in the order they have always been named.
DefinedExperiment ReadFileExperiment(const ExperimentTexts& texts) {
  const std::string& file = texts.experiment.Text();
  // Collected in a list first, so that when several are given the message names the earliest in
  // this order, not the earliest typed: with both --seed and --file it names --file. --jobs is not
  // in the list and may accompany an experiment file.
  std::vector<const OptionTexts*> defining;
  for (const ProblemSource source : kProblemSources) defining.push_back(&texts.Problem(source));
  defining.insert(defining.end(), {&texts.lower_bound, &texts.upper_bound,
                                   &texts.parameters[kSelectionOption], &texts.seed, &texts.runs});
  // The selection method was already added, ahead of the seed, so it is left out here.
  for (int option = 0; option < kSetupOptionCount; ++option)
    if (option != kSelectionOption) defining.push_back(&texts.parameters[option]);
  for (const OptionTexts& budget : texts.budgets) defining.push_back(&budget);
  for (const OptionTexts* option : defining)
    if (option->Given())
      throw UsageError("--experiment " + file + " defines the experiment; " + option->Name() +
                       " cannot be given with it");
  // A flag is a plain bool without texts or a name, so it cannot join the list above.
  if (texts.record_trace)
    throw UsageError("--experiment " + file +
                     " defines the experiment; --record-trace cannot be given with it");
  // The file is read only once no option conflicts with it, so a conflict is reported before any
  // error in the file.
  DefinedExperiment defined{ReadExperimentFile(file), std::nullopt, file, texts.out.Given()};
  Experiment& experiment = defined.experiment;
  // With a file the seed is thus always set, and the clock is not used for it.
  defined.seed = experiment.first_seed;
  if (texts.out.Given()) {
    // --out is the one defining option a file may leave open: it is taken when the file names no
    // folder, and refused when both do.
    if (!experiment.out_dir.empty())
      throw UsageError("--experiment " + file + " names the output folder; --out cannot be given with it");
    experiment.out_dir = texts.out.Text();
  }
  return defined;
}

}  // namespace

// The numbers are rows of ProblemEntries. None has no option of its own and gets the benchmark's
// entry.
const OptionEntry& ProblemOptionEntry(ProblemSource source) {
  switch (source) {
    case ProblemSource::File:
      return ProblemEntries()[1];
    case ProblemSource::Instance:
      return ProblemEntries()[2];
    case ProblemSource::Benchmark:
    case ProblemSource::None:
      break;
  }
  return ProblemEntries()[0];
}

// Whatever is neither the benchmark nor the file gives the instance's texts.
const OptionTexts& ExperimentTexts::Problem(ProblemSource source) const {
  return source == ProblemSource::Benchmark ? benchmark : source == ProblemSource::File ? file : instance;
}

// The array follows the rows of ProblemEntries one for one. As with the other groups, options
// keeps pointers into texts, so texts must not move or be destroyed before the command line is
// parsed.
void BindProblems(CommandOptions& options, ExperimentTexts& texts) {
  OptionTexts* bound[] = {&texts.benchmark, &texts.file, &texts.instance, &texts.lower_bound,
                          &texts.upper_bound};
  for (std::size_t i = 0; i < std::size(bound); ++i) options.Value(ProblemEntries()[i], *bound[i]);
}

void BindParameters(CommandOptions& options, ExperimentTexts& texts) {
  for (int option = 0; option < kSetupOptionCount; ++option)
    options.Value(ParameterEntries()[option], texts.parameters[option]);
}

void BindRuns(CommandOptions& options, ExperimentTexts& texts) {
  options.Value(RunEntries()[0], texts.seed);
  options.Value(RunEntries()[1], texts.runs);
  options.Value(RunEntries()[2], texts.jobs);
}

// Without `except` the comparison is with an empty optional, which differs from every budget, so
// all are bound. The texts of an excepted budget stay empty, and ReadExperimentOptions then passes
// over it as not given.
void BindBudgets(CommandOptions& options, ExperimentTexts& texts, std::optional<Budget> except) {
  for (std::size_t i = 0; i < texts.budgets.size(); ++i)
    if (kBudgetOptions[i].budget != except) options.Value(BudgetEntries()[i], texts.budgets[i]);
}

void BindRecords(CommandOptions& options, ExperimentTexts& texts) {
  options.Value(RecordEntries()[0], texts.out);
  options.Flag(RecordEntries()[1], texts.record_trace);
  options.Value(RecordEntries()[2], texts.experiment);
}

DefinedExperiment ReadExperimentOptions(const ExperimentTexts& texts, ExperimentUse use) {
  // An empty text still counts as given, so this comes before the Given() tests below, which would
  // otherwise take "" as a file or folder.
  RefuseEmptyNames({&texts.out, &texts.experiment});
  if (texts.experiment.Given()) return ReadFileExperiment(texts);
  // A pass of its own over all the lists, before anything is resolved, so that a hint about a
  // comma wins over the error that the same text would cause further down.
  for (int option = 0; option < kSetupOptionCount; ++option)
    if (const OptionTexts& list = texts.parameters[option]; list.Given())
      if (const std::optional<std::string> hint =
              CommaHint(SetupOption(option), ListElements(list.Text()),
                        use == ExperimentUse::MakeRuns && !texts.out.Given()))
        throw UsageError(*hint);
  DefinedExperiment defined;
  Experiment& experiment = defined.experiment;
  // The problems are ordered by source and, within a source, as typed: --instance la01 --instance
  // la02,ta15 adds la01, la02 and ta15, as long as no file is called "la02,ta15". An element may
  // add more than one problem, as FILE#* does.
  for (const ProblemSource source : kProblemSources)
    for (const std::string& text : texts.Problem(source).All())
      for (const std::string& element : ProblemElements(source, text))
        AddProblems(experiment.instances, source, element, TextOrigin::CommandLine);
  // A list that is not given is not set at all, so the experiment keeps its own default for that
  // parameter.
  for (int option = 0; option < kSetupOptionCount; ++option) {
    const OptionTexts& list = texts.parameters[option];
    if (list.Given())
      SetParameterList(experiment, SetupOption(option), ListElements(list.Text()), list.Name());
  }
  // Text() takes the first text, which an option that was not given does not have; an empty text
  // is passed in its place, together with the name for messages.
  const auto given = [](const OptionTexts& bound) -> GivenBound {
    return {bound.Name(), bound.Given() ? bound.Text() : ""};
  };
  GiveBounds(experiment, given(texts.lower_bound), given(texts.upper_bound));
  for (std::size_t i = 0; i < texts.budgets.size(); ++i)
    if (texts.budgets[i].Given())
      SetBudget(experiment.budgets, kBudgetOptions[i].budget, texts.budgets[i].Name(),
                texts.budgets[i].Text());
  if (texts.seed.Given())
    defined.seed = int(WholeNumber(texts.seed.Name(), texts.seed.Text(), 0, kSeedCount - 1));
  // The limit is the number of seeds there are: seeds wrap round, so from 59999 three runs take
  // 59999, 0 and 1, and more runs than seeds would repeat one.
  if (texts.runs.Given())
    experiment.runs = int(WholeNumber(texts.runs.Name(), texts.runs.Text(), 1, kSeedCount));
  // Without --seed, first_seed is 0 but defined.seed stays empty; a caller must look at the latter
  // to tell a chosen 0 from no choice.
  experiment.first_seed = defined.seed.value_or(0);
  if (texts.out.Given()) experiment.out_dir = texts.out.Text();
  defined.out_given = texts.out.Given();
  experiment.record_trace = texts.record_trace;
  return defined;
}

// ReadExperimentOptions does not look at --jobs, so a number out of range is refused only when
// this is called.
int JobsOf(const ExperimentTexts& texts) {
  return texts.jobs.Given() ? int(WholeNumber(texts.jobs.Name(), texts.jobs.Text(), 1, 256)) : 1;
}

void RefuseControlCharacters(const DefinedExperiment& defined) {
  // Checking the experiment's arguments rather than the texts covers paths and names from an
  // experiment file with the same loop.
  const std::vector<std::string> args = ExperimentArguments(defined.experiment);
  // Every option of the runs' command takes one value, but --record-trace.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    // The flag has no value, so it moves on by one place where the others move by two. In
    // --record-trace --out DIR, skipping one place is what keeps --out paired with DIR. As the
    // last argument it is not reached, and has nothing to check.
    if (args[i] == "--record-trace") continue;
    const std::string& option = args[i];
    const std::string& text = args[++i];
    // Where char is signed, the bytes of non-ASCII letters are negative; without c >= 0 they would
    // count as below 0x20 and a path with an accent would be refused.
    if (std::none_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7f; }))
      continue;
    std::string named = option;
    // An --out typed beside --experiment is named as the option, since the file has no such key to
    // correct.
    if (!defined.file.empty() && !(option == "--out" && defined.out_given)) {
      const bool setup = std::any_of(kParameterRows.begin(), kParameterRows.end(),
                                     [&](const ParameterRow& row) { return option == row.option; });
      // Turns the option into the file's key by dropping its two dashes: for e.toml, --file
      // becomes "e.toml: file", and a parameter's option gets "setup." before its name.
      named = defined.file + ": " + (setup ? "setup." : "") + option.substr(2);
    }
    throw UsageError(named + ": " + PrintablePath(text) +
                     " holds a control character; an experiment's paths and names hold none, so that "
                     "--list-runs prints each run as one line");
  }
}
