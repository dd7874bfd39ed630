/*
 * Checks the schedules in one CSV against one problem and turns the verdict into an exit status.
 * Read reduces the option texts to a problem description and a map from seed to claimed makespan;
 * Run loads that problem through ReadProblemToCheck, hands it with the map to VerifyScheduleFile
 * and prints the lines that come back. Run relies on Read having gone before it, since it takes
 * the first input word and the problem without testing them again. A refusal of the problem or the
 * file ends Run before a line reaches out.
 */
#include "batch/commands/verify_command.h"

#include <map>

#include "batch/posix/checked_output.h"
#include "batch/runs/batch_run.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "batch/vocabulary/word_lists.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "library/schedule_check.h"
#include "platform/exit_status.h"

// Each source has its own way in, but all three end as a job count, a machine count and the pairs.
// A Refusal or an InputError becomes text on err and an empty result; another exception passes
// through to the caller. For a benchmark the name must have been checked already, because its
// index goes straight into the table.
std::optional<LoadedProblem> ReadProblemToCheck(const ExperimentInstance& problem, const char* prefix,
                                                std::ostream& err) {
  try {
    if (problem.source == ProblemSource::Instance)
      return ReadInstanceArgument(problem.text, kAnyProblemSize).problem;
    if (problem.source == ProblemSource::Benchmark) {
      const BenchmarkInstance& benchmark = kBenchmarkInstances[BenchmarkIndex(problem.text.c_str())];
      // The benchmark's pairs lie in one flat array, so jobs times machines says where it ends: 10
      // jobs on 10 machines take the 100 pairs from Pairs up to Pairs + 100. Both factors are
      // widened first, so the product is not formed in int.
      const std::size_t pairs = std::size_t(benchmark.JobNum) * std::size_t(benchmark.MachineNum);
      return LoadedProblem{
          benchmark.JobNum, benchmark.MachineNum, {benchmark.Pairs, benchmark.Pairs + pairs}};
    }
    // A problem data file as the runs read it, with START's checks of it.
    RunRequest request;
    // Only the source and the path are set; the other fields keep their defaults, as no run is
    // made from this request.
    request.source = ProblemSource::File;
    request.problem_path = problem.text;
    const RunProblem read = CheckBeforeRuns(request, PrepareRun(request));
    return LoadedProblem{read.jobs, read.machines, read.pairs};
  } catch (const Refusal& refusal) {
    // One refusal may hold several messages; each gets a line of its own with prefix and option
    // repeated, so that a line can be read alone.
    for (const std::string& message : refusal.messages)
      err << prefix << refusal.option << ": " << message << '\n';
  } catch (const InputError& e) {  // ProblemFormatError among them
    // This exception brings no option name with it, so the name is worked out from the problem's
    // source.
    err << prefix << ProblemOption(problem.source) << ": " << e.what() << '\n';
  }
  // Reached only after one of the handlers above, since every path through the try block returns a
  // problem.
  return std::nullopt;
}

namespace {

// As the runs' --instance and --file, but the problem once: more than one
// is refused by the reader.
const OptionEntry kInstance = {.name = "--instance",
                               .value = "NAME|PATH",
                               .completion = Completion::Instance,
                               .help =
                                   "the problem: a bundled instance or a file in the standard form, the "
                                   "Taillard form or a collection (FILE#NAME), as for the runs",
                               .repeatable = true};
const OptionEntry kFile = {.name = "--file",
                           .value = "PATH",
                           .completion = Completion::File,
                           .help = "the problem: a problem data file, read as the window reads it",
                           .repeatable = true};
// Here repeating is meant, unlike for the two options above: Read goes through every value and
// splits each into its elements, so "1=900,2=950" and the option given twice fill the same map.
const OptionEntry kMakespan = {
    .name = "--makespan",
    .value = "SEED=M",
    .help =
        "the makespan the seed's run reported (its log's last line, or \"best\" of --json); a schedule whose "
        "makespan is another is not valid, and so is a seed given that the file lacks. Comma-separated "
        "pairs, "
        "or the option again",
    .repeatable = true};

// The words {Synopsis} and {options} are places to be filled in; this function returns them as
// they stand, so they must keep their spelling when the text is edited.
std::string HelpText() {
  return R"(corvane-batch verify: checks schedules against their problem.

Usage: corvane-batch {Synopsis}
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

// verify (--instance NAME|PATH | --file PATH) SCHEDULE.csv [--makespan SEED=M]...
class VerifyCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Words("input", Completion::File, input_);
    options.Help();
    options.Value(kInstance, instance_);
    options.Value(kFile, file_);
    options.Value(kMakespan, makespan_);
  }

  // Throws UsageError at the first fault, in the order file, problem, makespans.
  void Read() override {
    if (input_.size() != 1)
      throw UsageError("verify: give one schedule file (seed,job,operation,machine,start,end)");
    // The sum covers both options at once: one --instance with one --file makes 2 and neither
    // makes 0, and both cases are refused. After this, --instance not given means that --file was.
    if (instance_.All().size() + file_.All().size() != 1)
      throw UsageError("verify: give the problem once: --instance NAME|PATH or --file PATH");
    problem_ = instance_.Given() ? ExperimentInstance{ProblemSource::Instance, instance_.Text()}
                                 : ExperimentInstance{ProblemSource::File, file_.Text()};
    for (const std::string& text : makespan_.All()) {
      for (const std::string& element : ListElements(text)) {
        // Splits at the first equals sign: "7=1002" gives seed "7" and makespan "1002", while
        // "7=10=2" leaves "10=2" for WholeNumber to judge.
        const std::size_t equals = element.find('=');
        if (equals == std::string::npos)
          throw UsageError(makespan_.Name() + " is SEED=MAKESPAN, not '" + element + "'");
        const int seed = int(WholeNumber(makespan_.Name(), element.substr(0, equals), 0, kSeedCount - 1));
        // The upper limit is the largest 32-bit int, so the cast loses nothing.
        const int makespan = int(WholeNumber(makespan_.Name(), element.substr(equals + 1), 0, 2147483647));
        // emplace keeps an entry that is already there and reports false, so a seed named twice is
        // refused even when both makespans agree, and also across separate --makespan options.
        if (!makespans_.emplace(seed, makespan).second)
          throw UsageError(makespan_.Name() + " gives seed " + std::to_string(seed) + " twice");
      }
    }
  }

  // Checks every seed's schedule and prints a line per seed. Returns
  // kDone when every schedule is valid, kScheduleInvalid when one is not,
  // kRefused for a problem or file refused.
  int Run(std::ostream& out, std::ostream& err) const override {
    const char* const prefix = "corvane-batch: verify: ";
    const std::optional<LoadedProblem> problem = ReadProblemToCheck(problem_, prefix, err);
    if (!problem) return kRefused;
    ScheduleVerdict verdict;
    try {
      verdict = VerifyScheduleFile(input_.front(), problem->Instance(), makespans_);
    } catch (const InputError& e) {
      // The verdict's lines are printed only after the whole check has returned, so a file refused
      // here leaves no partial list on out.
      err << prefix << e.what() << '\n';
      return kRefused;
    }
    for (const std::string& line : verdict.lines) out << line << '\n';
    // The flush comes before the verdict's status: if the lines could not be written, that failure
    // is returned even when a schedule is invalid.
    const int flushed = FlushStandardOutput(out, err);
    if (flushed != kDone) return flushed;
    return verdict.all_valid ? kDone : kScheduleInvalid;
  }

  std::string_view Name() const override { return kVerifyCommand.name; }

 private:
  std::vector<std::string> input_;
  OptionTexts instance_, file_, makespan_;
  ExperimentInstance problem_;
  std::map<int, long long> makespans_;  // by seed: the makespan each is said to have
};

}  // namespace

// The last entry makes a fresh command at each call, so option texts and makespans do not carry
// over from one command line to another.
const CommandEntry kVerifyCommand = {
    "verify",
    "check schedules against their problem",
    "verify PROBLEM SCHEDULE.csv [--makespan SEED=M]",
    false,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<VerifyCommand>(); }};
