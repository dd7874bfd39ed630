/*
 * Checks the report's command line and passes it to the analysis layer as a ReportRequest. Read
 * fills the request and reads the experiment file when one is named; Run works on a copy, to which
 * it adds the plan's problems and a filter that picks and renumbers records. Both additions refer
 * to a plan that lives only as long as Run, so the copy must not be used after it.
 */
#include "batch/commands/report_command.h"

#include <filesystem>
#include <optional>

#include "analysis/report.h"
#include "batch/experiment/experiment_file.h"
#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/posix/checked_output.h"
#include "batch/vocabulary/usage_error.h"
#include "platform/exit_status.h"

namespace {

const OptionEntry kOut = {.name = "--out",
                          .value = "REPORT_DIR",
                          .completion = Completion::Folder,
                          .help = "where the report goes"};
const OptionEntry kTarget = {.name = "--target",
                             .value = "ub|lb|N",
                             .words = "ub lb",
                             .completion = Completion::Words,
                             .help =
                                 "what a run must reach: ub (the default), each instance's best known upper "
                                 "bound; lb, its lower bound; or a makespan from 0 to 2147483647"};
const OptionEntry kExperiment = {
    .name = "--experiment",
    .value = "FILE",
    .completion = Completion::File,
    .help =
        "of the records in DIR, exactly the runs of the experiment the file defines (a folder that an "
        "experiment grew into holds the runs of each command that made it)"};
const OptionEntry kAxis = {
    .name = "--axis",
    .value = "evaluations|generations|ms",
    .words = "evaluations generations ms",
    .completion = Completion::Words,
    .help =
        "the effort the convergence figures are drawn over: chromosomes evaluated (the default, fair "
        "between populations), generations, or milliseconds (estimated from each run's time to its best); "
        "logarithmic when it spans more than two decades"};

std::string HelpText() {
  return R"(corvane-batch report: the tables, figures and web page of an experiment's runs.

Usage: corvane-batch {Synopsis}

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

// report DIR|RESULTS.csv --out REPORT_DIR [--target ub|lb|N] [--axis A] [--experiment FILE]
class ReportCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Words("input", Completion::File, input_);
    options.Help();
    options.Value(kOut, out_);
    options.Value(kTarget, target_);
    options.Value(kExperiment, experiment_file_);
    options.Value(kAxis, axis_);
  }

  void Read() override {
    // One folder or one CSV. Which of the two it is matters in this class only with --experiment,
    // and is looked at in Run.
    if (input_.size() != 1) throw UsageError("report: give one folder of run records or one merged CSV");
    request_.input = input_.front();
    if (!out_.Given()) throw UsageError("report: give the report's folder: --out REPORT_DIR");
    request_.out_dir = out_.Text();
    // An option that is not given leaves the value ReportRequest starts with; the same goes for
    // the axis.
    if (target_.Given()) request_.target = target_.Text();
    if (axis_.Given()) request_.axis = axis_.Text();
    // Only the definition is read at this point; Run makes the plan from it.
    if (experiment_file_.Given()) experiment_ = ReadExperimentFile(experiment_file_.Text());
  }

  // With --experiment FILE, of the folder's records exactly the runs of
  // that experiment, numbered as it numbers them. Returns the exit status.
  int Run(std::ostream& out, std::ostream& err) const override {
    // Run is const and the filter refers to a local plan, so the additions go into a copy and
    // request_ stays as Read left it.
    ReportRequest request = request_;
    // Declared outside the if, because request.problems and request.select refer to it until
    // RunReport returns.
    std::optional<ExperimentPlan> plan;
    if (experiment_) {
      std::error_code error;
      // With the error code, a path that cannot be examined does not raise but counts as no
      // folder, and is refused just as a CSV is.
      if (!std::filesystem::is_directory(request.input, error)) {
        err << "corvane-batch report: --experiment takes its runs from a folder of records; merge them with "
               "the experiment (corvane-batch merge) to make its CSV\n";
        return kRefused;
      }
      plan = PlanOfExperiment(*experiment_);
      request.problems = &plan->problems;
      // Tells whether a record is one of the plan's runs, and gives those that are the plan's
      // index and hash, as merge does. A record numbered 0 by a later command may be run 12 of the
      // plan, and then leaves here as 12. The parameter is not const because the record is changed
      // in place.
      request.select = [&plan](RunRecord& record) {
        const std::optional<int> index = RunIndexOf(*plan, record);
        if (!index) return false;
        record.index = *index;
        record.experiment = plan->hash;
        return true;
      };
    }
    const int status = RunReport(request, out, err);
    // Flushed after a failed report too, so that what it printed still gets out. The report's own
    // failure then outranks a failed flush.
    const int flushed = FlushStandardOutput(out, err);
    return status != kDone ? status : flushed;
  }

  std::string_view Name() const override { return kReportCommand.name; }

 private:
  std::vector<std::string> input_;
  OptionTexts out_, target_, experiment_file_, axis_;
  ReportRequest request_;
  std::optional<Experiment> experiment_;
};

}  // namespace

// The true marks a command that draws. HandedOverEntry gives the same words under the same name in
// corvane-batch, without this help text, so a program can link only one of the two definitions.
const CommandEntry kReportCommand = {
    kReportWords.name,
    kReportWords.summary,
    kReportWords.synopsis,
    true,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<ReportCommand>(); }};
