#include "batch/commands/convert_command.h"

#include <algorithm>

#include "batch/command_line/experiment_options.h"
#include "batch/posix/checked_output.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/word_lists.h"
#include "benchmarks/benchmark_instances.h"
#include "library/bundled_instances.h"
#include "library/instance_forms.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"

namespace {

// The window's problem data file, which holds nothing but its rows.
std::string DataText(const BenchmarkInstance& problem, const InstanceHeading&) {
  return ProblemDataText(problem);
}

// The forms convert writes, by their names: the standard and the Taillard
// form under a heading of the problem's name, size and bounds, which their
// readers pass over.
struct Form {
  const char* name;
  std::string (*text)(const BenchmarkInstance&, const InstanceHeading&);
};
constexpr Form kForms[] = {{"standard", StandardFormText}, {"taillard", TaillardFormText}, {"dat", DataText}};

std::vector<std::string> FormNames() {
  std::vector<std::string> names;
  for (const Form& form : kForms) names.emplace_back(form.name);
  return names;
}

const OptionEntry kTo = ChoiceOption(
    {.name = "--to",
     .help =
         "the form: standard, \"jobs machines\", then a line of machine-time pairs per job, machines from 0; "
         "taillard, \"jobs machines\", a line of times per job, then a line of machines (from 1) per job, "
         "without Taillard's headings; both under a comment line of the problem's name, size and bounds "
         "(\"# la01: 10 jobs x 5 machines, makespan bounds 666 to 666 (closed: the optimum)\"), which their "
         "readers pass over; dat, the window's problem data file, as --write-problem-file writes it, for "
         "\"Read File\""},
    FormNames());
const OptionEntry kOut = {
    .name = "--out", .value = "FILE", .completion = Completion::File, .help = "the file written"};

std::string HelpTemplate() {
  return R"(corvane-batch convert: writes a problem in another form.

Usage: corvane-batch {Synopsis}
       PROBLEM: --instance NAME, PATH or FILE#NAME, or --benchmark {Benchmarks}

Reads the problem as the runs do (a file in the standard form, the Taillard
form or an OR-Library collection, of any size: the large set's too) and
writes it, whole or not at all:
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

// The help, the benchmarks' names from their table.
std::string HelpText() {
  std::string text = HelpTemplate();
  const std::string benchmarks = "{Benchmarks}";
  return text.replace(text.find(benchmarks), benchmarks.size(), Joined(BenchmarkNames(), "|"));
}

// convert (--instance NAME|PATH | --benchmark NAME) --to FORM --out FILE
class ConvertCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Value(ProblemOptionEntry(ProblemSource::Benchmark), benchmark_);
    options.Value(ProblemOptionEntry(ProblemSource::Instance), instance_);
    options.Help();
    options.Value(kTo, to_);
    options.Value(kOut, out_);
  }

  void Read() override {
    if (instance_.All().size() + benchmark_.All().size() != 1)
      throw UsageError("convert: give the problem once: --instance NAME|PATH or --benchmark NAME");
    if (benchmark_.Given()) benchmark_index_ = BenchmarkNamed(benchmark_.Text(), benchmark_.Name());
    if (!to_.Given()) throw UsageError("convert: give the form to write: --to " + kTo.value);
    form_ = std::find_if(std::begin(kForms), std::end(kForms),
                         [&](const Form& f) { return to_.Text() == f.name; });
    if (form_ == std::end(kForms))
      throw UsageError(to_.Name() + " is " + Alternatives(FormNames()) + ", not '" + to_.Text() + "'");
    if (!out_.Given()) throw UsageError("convert: give the file to write: --out FILE");
    RefuseEmptyNames({&out_});
  }

  // Reads the problem (--instance: a bundled instance or a file in any form
  // the library reads, up to the bundled instances' size, since nothing is
  // run; --benchmark: a built-in benchmark) and writes it in the form --to
  // names, under its heading, whole or not at all. Returns kDone, kRefused for a problem
  // refused, kOutputFailed when the file cannot be written.
  int Run(std::ostream&, std::ostream& err) const override {
    ChosenInstance chosen;
    BenchmarkInstance problem{};
    InstanceHeading heading;
    if (benchmark_.Given()) {
      problem = kBenchmarkInstances[benchmark_index_];
      heading.name = benchmark_.Text();
      heading.bounds = FindBundledInstance(heading.name)->bounds;
    } else {
      try {
        chosen = ReadInstanceArgument(instance_.Text(), kAnyProblemSize);
      } catch (const ProblemFormatError& e) {
        err << "corvane-batch: convert: --instance: " << e.what() << '\n';
        return kRefused;
      }
      problem = chosen.problem.Instance();
      heading = {chosen.name, chosen.bounds};
    }
    try {
      WriteOutputFile(out_.Text(), form_->text(problem, heading));
    } catch (const OutputError& e) {
      return OutputFailureStatus(e, "convert: --out", err);
    }
    return kDone;
  }

  std::string_view Name() const override { return kConvertCommand.name; }

 private:
  OptionTexts benchmark_, instance_, to_, out_;
  int benchmark_index_ = -1;
  const Form* form_ = nullptr;
};

}  // namespace

const CommandEntry kConvertCommand = {
    "convert",
    "write a problem in another form",
    "convert PROBLEM --to standard|taillard|dat --out FILE",
    false,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<ConvertCommand>(); }};
