/*
 * Writes the run records of one folder in the IOHprofiler format. Read fills an export request
 * from the options and lets the experiment selection read its own share of them; Run adds the
 * selection's filter and problems when an experiment was given, then passes the request to
 * RunExport. Without an experiment the request goes on with no filter set here. The exit status is
 * the export's own, or that of flushing standard output when the export succeeded.
 */
#include <filesystem>

#include "analysis/iohprofiler_export.h"
#include "batch/commands/drawing_commands.h"
#include "batch/drawing/experiment_selection.h"
#include "batch/posix/checked_output.h"
#include "batch/vocabulary/usage_error.h"
#include "platform/exit_status.h"

namespace {

// The list of choices holds the one accepted word, which the messages and the help text below
// spell out as well; another format would have to be added in all these places.
const OptionEntry kFormat = ChoiceOption(
    {.name = "--format",
     .help = "the format of the files: iohprofiler (the only one), IOHprofiler's, which IOHanalyzer reads"},
    {"iohprofiler"});
const OptionEntry kOut = {.name = "--out",
                          .value = "OUT_DIR",
                          .completion = Completion::Folder,
                          .help = "where the files go (made when missing)"};
// Kept apart from the options that BindOptions adds because the help wording is this command's
// own; the value still ends up among the selection's texts.
const OptionEntry kExperiment = {
    .name = "--experiment",
    .value = "FILE",
    .completion = Completion::File,
    .help =
        "of the records in DIR, exactly the runs of the experiment the file defines; or give the "
        "options that define it (below)"};

// {Synopsis} and {options} are returned unfilled, as places for the caller's text, and must stay
// as they are written.
std::string HelpText() {
  return R"(corvane-batch export: an experiment's runs in IOHprofiler's format.

Usage: corvane-batch {Synopsis}

Reads the run records below DIR (every s*.json, as --out writes them; a
folder that one experiment grew into is taken whole, as the report takes it)
and writes them into OUT_DIR (made when missing) in the IOHprofiler format
that IOHanalyzer reads, for the analyses it offers beside the report. One
"function" is one instance, numbered from 1 in the experiment's order, one
"algorithm" one setup, and the function value the makespan, minimised:

  OUT_DIR/<setup>/IOHprofiler_f<N>_<instance>.info      meta-data: funcId,
        funcName, DIM (jobs x machines), maximization 'F', algId (the
        setup's short label), the seeds, and a line of each run's
        evaluations and best makespan
  OUT_DIR/<setup>/data_f<N>/IOHprofiler_f<N>_DIM<D>.dat  each run's
        evaluations and best so far where it improves, and at its end

Give IOHanalyzer OUT_DIR (or a zip of it). The runs need their traces
(--record-trace); failed runs have no result and are left out, and said so.
Each file is written whole or not at all.
{options}  The options that define an experiment (--benchmark, --instance, --file,
  the parameter lists, --seed, --runs, the budgets), or --experiment FILE,
  take exactly its runs of the records in DIR, wherever they were made. The
  experiment's command may be given as it is but for its --out, which is
  the export's folder here: --jobs and --record-trace are taken and change
  nothing here.

Example:
  corvane-batch --benchmark ft06,ft10 --selection roulette,tournament --tournament 5 \
                --runs 10 --seed 100 --record-trace --out runs
  corvane-batch export runs --format iohprofiler --out runs-ioh

Exit status:
  0       the files are written
  1       a file could not be written
  2       the runs refused (records without traces, every run failed, records
          that cannot stand together as one experiment, no records), or a
          bad command line
)";
}

// export DIR --format iohprofiler --out OUT_DIR [the experiment's options]
class ExportCommand final : public Command {
 public:
  // No budget is left out of BindOptions, since none of this command's own options is a budget;
  // --out, by contrast, is bound here as the export's folder.
  void Bind(CommandOptions& options) override {
    options.Words("folder", Completion::Folder, input_);
    selection_.BindOptions(options);
    options.Help();
    options.Value(kFormat, format_);
    options.Value(kOut, out_);
    selection_.BindFile(options, kExperiment);
  }

  // The command's own needs are checked first, so a missing folder, format or --out is reported
  // before a fault in the experiment's options.
  void Read() override {
    if (input_.size() != 1) throw UsageError("export: give one folder of run records");
    request_.input = input_.front();
    if (!format_.Given()) throw UsageError("export: give the format: --format iohprofiler");
    request_.format = format_.Text();
    if (!out_.Given()) throw UsageError("export: give the folder of the files: --out OUT_DIR");
    // --out may be given and still be empty, which the test above lets through.
    RefuseEmptyNames({&out_});
    request_.out_dir = out_.Text();
    // Set whether or not an experiment is given, so a folder that one experiment grew into is
    // accepted whole.
    request_.grown_folder = true;
    selection_.Read("export");
  }

  // With the experiment given, of the folder's records exactly its runs.
  // Returns the exit status.
  int Run(std::ostream& out, std::ostream& err) const override {
    // Run is const, so the filter and the problems go into a copy and request_ stays as Read left
    // it.
    ExportRequest request = request_;
    // Declared outside the block below because request.problems points into the plan that runs
    // holds; the plan has to last until RunExport returns.
    ExperimentSelection::Runs runs;
    if (selection_.Given()) {
      std::error_code error;
      // With the error_code argument a missing or unreadable path gives false instead of an
      // exception, so it meets the same refusal as a plain file. The test is made only when an
      // experiment is given; otherwise the input goes to RunExport as it is.
      if (!std::filesystem::is_directory(request.input, error)) {
        err << "corvane-batch export: " << selection_.TakesItsRuns()
            << " from a folder of records, which hold their traces; a merged CSV holds none\n";
        return kRefused;
      }
      // Planning reads the experiment's instances and checks its setups, so it waits until the
      // input is known to be a folder.
      runs = selection_.Select();
      request.select = runs.select;
      request.problems = runs.problems();
    }
    const int status = RunExport(request, out, err);
    // Flushed even after a failed export, so that what it printed still comes out. The export's
    // failure then outranks the flush's: a refusal with status 2 stays 2 although the flush failed
    // too.
    const int flushed = FlushStandardOutput(out, err);
    return status != kDone ? status : flushed;
  }

  std::string_view Name() const override { return kExportCommand.name; }

 private:
  std::vector<std::string> input_;
  OptionTexts format_, out_;
  ExperimentSelection selection_;
  ExportRequest request_;
};

}  // namespace

// Name, summary and synopsis come from kExportWords instead of being written out here, so a change
// of wording belongs there. Each call of the last entry makes a command with an empty selection
// and request.
const CommandEntry kExportCommand = {
    kExportWords.name,
    kExportWords.summary,
    kExportWords.synopsis,
    false,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<ExportCommand>(); }};
