#include "batch/commands/merge_command.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "batch/command_line/experiment_options.h"
#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/posix/checked_output.h"
#include "batch/vocabulary/usage_error.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"
#include "platform/printable.h"
#include "records/merged_csv.h"
#include "records/record_folder.h"

namespace {

const OptionEntry kCsv = {
    .name = "--csv",
    .value = "FILE",
    .completion = Completion::File,
    .help =
        "the table, written whole or not at all: columns instance, setup, population, generations, "
        "crossover, "
        "mutation, elite, selection, tournament, seed, best, generation, evaluations, stop_reason, gap, "
        "host, "
        "started, ms, generations_run, evaluations_run, lower_bound, upper_bound, status, index, experiment "
        "(an empty field for none)"};
const OptionEntry kJson = {.name = "--json", .help = "the records as a JSON array on standard output"};

std::string HelpText() {
  return R"(corvane-batch merge: the records of an experiment as one table.

Usage: corvane-batch {Synopsis}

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

// merge DIR... [--csv FILE] [--json] [the experiment's options]
class MergeCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Words("folders", Completion::Folder, folders_);
    BindProblems(options, texts_);
    BindParameters(options, texts_);
    BindRuns(options, texts_);
    BindBudgets(options, texts_);
    BindRecords(options, texts_);
    options.Help();
    options.Value(kCsv, csv_);
    options.Flag(kJson, json_);
  }

  void Read() override {
    // The experiment's command may be given as it is: --out, --jobs and
    // --record-trace change nothing here, but are checked alike.
    defined_ = ReadExperimentOptions(texts_, ExperimentUse::ExpectRuns);
    JobsOf(texts_);
    if (csv_.Given() && csv_.Text().empty()) throw UsageError(csv_.Name() + " needs a name, not ''");
    if (csv_.Given()) csv_file_ = csv_.Text();
    if (folders_.empty()) throw UsageError("merge: give the folders of the records");
    if (csv_file_.empty() && !json_) throw UsageError("merge: give --csv FILE, --json or both");
  }

  // Duplicate runs, and runs missing from the experiment when the options
  // define one, give the status kRunsMissing.
  int Run(std::ostream& out, std::ostream& err) const override {
    std::optional<ExperimentPlan> expected;
    if (!defined_.experiment.instances.empty()) {
      if (!defined_.seed) {
        err << "corvane-batch: merge: the experiment needs its --seed\n";
        return kRefused;
      }
      expected = PlanOfExperiment(defined_.experiment);
    }
    const MergeRequest request{folders_, csv_file_, json_, expected ? &*expected : nullptr};
    MergeReport report;
    try {
      report = MergeRecords(request, out, err);
    } catch (const RecordError& e) {
      err << "corvane-batch: merge: " << e.what() << '\n';
      return kRefused;
    } catch (const OutputError& e) {
      return OutputFailureStatus(e, "merge: --csv", err);
    }
    const int flushed = FlushStandardOutput(out, err);
    if (flushed != kDone) return flushed;
    return report.duplicates || report.missing ? kRunsMissing : kDone;
  }

  std::string_view Name() const override { return kMergeCommand.name; }

 private:
  std::vector<std::string> folders_;
  ExperimentTexts texts_;
  OptionTexts csv_;
  bool json_ = false;
  DefinedExperiment defined_;
  std::string csv_file_;
};

std::string RunName(const ExperimentPlan& plan, int index) {
  const RunSlot slot = SlotAt(plan.experiment, index);
  return "run " + std::to_string(index) + " (" + plan.instances[slot.instance].name + ", " +
         SetupNameOf(plan, slot.setup) + ", seed " + std::to_string(slot.seed) + ")";
}

}  // namespace

MergeReport MergeRecords(const MergeRequest& request, std::ostream& out, std::ostream& err) {
  // An unwritable table is told before any record is read or any JSON written.
  if (!request.csv_file.empty()) CheckOutputFile(request.csv_file);
  MergeReport report;
  const std::vector<std::string> files = RecordFiles(request.folders);
  if (!request.csv_file.empty())
    if (const std::optional<FilePlace> place = PlaceOfOutput(request.csv_file))
      if (const std::optional<std::string> record = FileAt(*place, files))
        throw RecordError("--csv " + PrintablePath(request.csv_file) + " is the record " +
                          PrintablePath(*record) + ", which merge reads; write the table elsewhere");
  std::vector<std::string> texts;
  RecordReading reading;
  if (request.expected) reading.problems = &request.expected->problems;
  std::vector<RunRecord> records = ReadRecordFiles(files, reading, request.json ? &texts : nullptr);
  // The experiments in the order their first record was met, each run once
  // with the text of its record.
  std::vector<std::string> experiments;
  std::map<std::string, std::map<std::int64_t, std::size_t>> runs;
  for (std::size_t i = 0; i < records.size(); ++i) {
    RunRecord& record = records[i];
    if (request.expected) {
      const std::optional<int> index = RunIndexOf(*request.expected, record);
      if (!index) {
        ++report.foreign;
        continue;
      }
      record.index = *index;
      record.experiment = request.expected->hash;
    }
    auto& of_experiment = runs[record.experiment];
    if (of_experiment.empty()) experiments.push_back(record.experiment);
    const auto [at, added] = of_experiment.try_emplace(record.index, i);
    if (!added) {
      ++report.duplicates;
      err << "corvane-batch: merge: run " << at->first << " of experiment " << record.experiment
          << " is there twice: " << records[at->second].source << " and " << record.source << '\n';
    }
  }
  if (report.foreign)
    err << "corvane-batch: merge: " << report.foreign << " records of other experiments left out\n";

  std::string table = std::string(kMergedColumns) + "\n";
  bool first_json = true;
  if (request.json) out << '[';
  for (const std::string& experiment : experiments) {
    for (const auto& [index, at] : runs[experiment]) {
      const RunRecord& record = records[at];
      table += MergedCsvRow(record);
      ++report.rows;
      if (!record.done) {
        ++report.failed;
        err << "corvane-batch: merge: run " << index << " failed: " << record.error << " (" << record.source
            << ")\n";
      }
      if (request.json) {
        std::string& text = texts[at];
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        out << (first_json ? "\n" : ",\n") << text;
        first_json = false;
      }
    }
  }
  if (request.json) out << "\n]\n";

  if (request.expected) {
    const auto& recorded = runs[request.expected->hash];
    const int count = RunCount(request.expected->experiment);
    constexpr int kNamed = 20;
    int unrecorded = 0;
    for (int index = 0; index < count; ++index) {
      if (recorded.count(index)) continue;
      if (unrecorded++ < kNamed)
        err << "corvane-batch: merge: " << RunName(*request.expected, index) << " has no record\n";
    }
    if (unrecorded > kNamed)
      err << "corvane-batch: merge: and " << unrecorded - kNamed << " more runs without a record\n";
    // A failed run, told above, is missing from the experiment's results too.
    report.missing = unrecorded + report.failed;
  }
  if (!request.csv_file.empty()) {
    out.flush();  // the JSON first, where the table goes to the same file
    WriteOutputFile(request.csv_file, table);
  }
  return report;
}

const CommandEntry kMergeCommand = {
    "merge",
    "the records below folders as one table",
    "merge DIR... [--csv FILE] [--json] [the experiment's options]",
    false,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<MergeCommand>(); }};
