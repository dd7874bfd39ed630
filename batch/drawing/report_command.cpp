/*
 * Makes a report of an experiment's runs by turning the command line into a ReportRequest that
 * RunReport carries out. Bind ties the options to text fields, Read checks what must be there and
 * copies over only the options that were given, and Run starts the work, so they have to be called
 * in that order. An ExperimentSelection goes through the same steps beside the request; when the
 * user gives one, it narrows the folder's records to the runs of that experiment.
 */
#include <filesystem>

#include "analysis/report.h"
#include "batch/commands/drawing_commands.h"
#include "batch/drawing/experiment_selection.h"
#include "batch/posix/checked_output.h"
#include "batch/vocabulary/usage_error.h"
#include "platform/exit_status.h"

namespace {

const OptionEntry kOut = {.name = "--out",
                          .value = "REPORT_DIR",
                          .completion = Completion::Folder,
                          .help = "where the report goes"};
// Only ub and lb can be offered as words, as a makespan is any number in the range. Read passes
// the text on without parsing it.
const OptionEntry kTarget = {.name = "--target",
                             .value = "ub|lb|N",
                             .words = "ub lb",
                             .completion = Completion::Words,
                             .help =
                                 "what a run must reach: ub (the default), each instance's best known upper "
                                 "bound; lb, its lower bound; or a makespan from 0 to 2147483647"};
// Bound through selection_, not to a field of the command, because a file and the options that
// define an experiment are two ways to give the same selection.
const OptionEntry kExperiment = {
    .name = "--experiment",
    .value = "FILE",
    .completion = Completion::File,
    .help =
        "of the records in DIR, exactly the runs of the experiment the file defines, numbered as it "
        "numbers them; or give the options that define it (below)"};
const OptionEntry kAxis = {
    .name = "--axis",
    .value = "evaluations|generations|ms",
    .words = "evaluations generations ms",
    .completion = Completion::Words,
    .help =
        "the effort the convergence figures are drawn over: chromosomes evaluated (the default, fair "
        "between populations), generations, or milliseconds (estimated from each run's time to its best); "
        "logarithmic when it spans more than two decades"};
// The words are single formats, while the value may join several, as in "svg,pdf". Read hands the
// whole text on, so neither the splitting nor the rule about svg or png is applied in this
// command.
const OptionEntry kFigureFormat = ChoiceOption(
    {.name = "--figure-format",
     .help = "the files of each figure and best schedule, a comma-separated list of svg, pdf (its text kept "
             "as text) and png (drawn at twice the size, for print), each once, with svg or png among them, "
             "which the page shows (default svg,png)"},
    {"svg", "pdf", "png"});
// Read takes only the file's name from this option and does not open the file.
const OptionEntry kReference = {
    .name = "--reference",
    .value = "FILE.csv",
    .completion = Completion::File,
    .help =
        "outside references: a CSV file with the columns instance, value and name (ta01,1231,CP-SAT "
        "10 min); each value becomes a target of its instance, a column in the tables and a line in "
        "its figures"};

// Two markers, {Synopsis} and {options}, are returned as they stand, so an edit must keep both. In
// a raw string the backslash that ends the example's first line is kept and shown, where an
// ordinary literal would join the lines.
std::string HelpText() {
  return R"(corvane-batch report: the tables, figures and web page of an experiment's runs.

Usage: corvane-batch {Synopsis}

Reads a folder of run records (every s*.json below it, as --out writes them)
or the CSV that merge writes, and writes into REPORT_DIR (made when missing):
end-results.csv (a row per run), statistics.csv (per instance and setup),
comparison.csv (every two setups of an instance: the Mann-Whitney U test,
Holm-corrected), summary.csv (each setup's rank per instance, mean rank and
the instances where it is significantly best), posthoc.csv (every two setups
across at least 3 instances: their mean ranks and Nemenyi's test after
Friedman's), references.csv (with --reference: each reference and setup,
the runs that reached it and the expected running time to it), tables.tex
(LaTeX booktabs tables for a paper), every figure and each instance's best
schedule under plots/ in the formats of --figure-format, and index.html,
which shows them all and opens from the file system without a server. The
page begins with the view across the instances: the setup in the lead and
whether its lead is significant, the runs' ECDF over every instance, a
critical-difference diagram of the mean ranks and the ranks per instance.
Each file is written whole or not at all, the page last. Convergence figures
need records with traces (--record-trace); without, the page says so.

A folder that one experiment grew into (more seeds, setups or instances, a
command each) is reported whole, as one experiment, when its records stand
together: each run (its instance, setup and seed) recorded once, and each
instance and setup the same in every command (its problem data and bounds,
its parameters and budgets).
{options}  The options that define an experiment (--benchmark, --instance, --file,
  the parameter lists, --seed, --runs, the budgets but --target), or
  --experiment FILE, take exactly its runs of the records in DIR, wherever
  they were made, numbered as it numbers them. The experiment's command may
  be given as it is but for its --out and its --target, which are the
  report's own here (an experiment whose runs end at a target is given by
  its file): --jobs and --record-trace are taken and change nothing here.

Example:
  corvane-batch --benchmark ft06,ft10 --selection roulette,tournament --tournament 5 \
                --runs 10 --seed 100 --record-trace --out runs
  corvane-batch report runs --out report

Exit status:
  0       the report is written
  1       a file of it could not be written
  2       the runs refused (records that cannot stand together as one
          experiment, a run recorded twice, no records), a bad references
          file, or a bad command line
)";
}

// report DIR|RESULTS.csv --out REPORT_DIR [--target ub|lb|N] [--axis A]
//        [--figure-format F] [--reference FILE.csv] [the experiment's options]
class ReportCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Words("input", Completion::File, input_);
    // Naming Budget::Target here keeps the experiment's options from claiming --target as well,
    // which is bound to target_ below.
    selection_.BindOptions(options, Budget::Target);  // --target is the report's own
    options.Help();
    options.Value(kOut, out_);
    options.Value(kTarget, target_);
    options.Value(kAxis, axis_);
    options.Value(kFigureFormat, figure_format_);
    options.Value(kReference, reference_);
    selection_.BindFile(options, kExperiment);
  }

  void Read() override {
    if (input_.size() != 1) throw UsageError("report: give one folder of run records or one merged CSV");
    request_.input = input_.front();
    if (!out_.Given()) throw UsageError("report: give the report's folder: --out REPORT_DIR");
    // Given tells only that the option was there; a folder name that is empty needs this check of
    // its own before the text is used.
    RefuseEmptyNames({&out_});
    request_.out_dir = out_.Text();
    // Only an option that was given overwrites the request. Copying the texts unasked would put
    // empty strings over the defaults of ReportRequest.
    if (target_.Given()) request_.target = target_.Text();
    if (axis_.Given()) request_.axis = axis_.Text();
    if (figure_format_.Given()) request_.figure_formats = figure_format_.Text();
    if (reference_.Given()) request_.references = reference_.Text();
    // Set whether or not an experiment is selected, so a folder filled by several commands is
    // reported as one experiment in both cases.
    request_.grown_folder = true;
    // Comes last, so a missing --out is reported before a mistake in the experiment's options.
    selection_.Read("report");
  }

  // With the experiment given, of the folder's records exactly its runs.
  // Returns the exit status.
  int Run(std::ostream& out, std::ostream& err) const override {
    // Run is const, so the selection goes into a copy and request_ stays as Read left it.
    ReportRequest request = request_;
    // Declared outside the block so that it lives until RunReport has returned, whether the
    // request copies from it or refers to it.
    ExperimentSelection::Runs runs;
    if (selection_.Given()) {
      std::error_code error;
      // With the error code this overload does not throw: a path that is missing or cannot be
      // looked at counts as no folder and is refused too. A merged CSV also ends here, though
      // without a selection it is taken.
      if (!std::filesystem::is_directory(request.input, error)) {
        err << "corvane-batch report: " << selection_.TakesItsRuns()
            << " from a folder of records; merge them with the experiment (corvane-batch merge) to make its "
               "CSV\n";
        return kRefused;
      }
      runs = selection_.Select();
      request.select = runs.select;
      request.problems = runs.problems();
    }
    // Standard output is flushed even when the report failed. The report's own status wins, and
    // the flush counts only after kDone: a refused report whose flush fails too still returns
    // kRefused.
    const int status = RunReport(request, out, err);
    const int flushed = FlushStandardOutput(out, err);
    return status != kDone ? status : flushed;
  }

  std::string_view Name() const override { return kReportCommand.name; }

 private:
  std::vector<std::string> input_;
  OptionTexts out_, target_, axis_, figure_format_, reference_;
  ExperimentSelection selection_;
  ReportRequest request_;
};

}  // namespace

// Name() reads this entry above its definition, so the declaration has to come from an included
// header. The lambda makes a new ReportCommand at each call, with empty option texts.
const CommandEntry kReportCommand = {
    kReportWords.name,
    kReportWords.summary,
    kReportWords.synopsis,
    true,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<ReportCommand>(); }};
