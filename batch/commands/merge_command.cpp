/*
 * Turns folders of run records into one ordered table, a JSON array, or both. MergeCommand checks
 * the command line and, when its options name a problem, plans the experiment that the records
 * should make up; MergeRecords then reads the files, numbers the runs, sorts out duplicates and
 * writes. The vectors of records and of their texts run in parallel, so a step that moves one must
 * move the other. Duplicate, failed and absent runs are told on the error stream, while the report
 * carries only counts, from which the exit status is chosen.
 */
#include "batch/commands/merge_command.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

#include "batch/command_line/experiment_options.h"
#include "batch/commands/bounds_command.h"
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
in the experiment's order. A run that is there twice is told with both
files, a failed run with its error.

Records of several experiments are those of a folder that one experiment
grew into (more seeds, setups or instances, a command each), and are merged
as one experiment: its id, in the experiment column, is their ids joined by
'+' in the order they began, and a run's index is its place among all the
runs, ordered by instance, then setup, then seed, each in the order the
commands first made them (the first command's runs first, as it numbered
them). They must stand together: two records of one run (its instance,
setup and seed), or an instance or setup with other problem data, bounds,
parameters or budgets in two of them, are refused, naming both records.
{options}  The options that define the experiment (--benchmark, --instance, --file,
  --bounds, the parameter lists, --seed, --runs, the budgets, or
  --experiment FILE) name the runs it should hold: those without a complete
  record are told, and records of other experiments are left out. The
  experiment's command may be given as it is: --out, --jobs and
  --record-trace are taken and change nothing here.

Exit status:
  0       done
  1       the table could not be written
  2       a file there is not a run record, records of several experiments
          that cannot stand together as one, or a bad command line
  5       duplicate runs of one experiment, or runs missing from the
          experiment
)";
}

// merge DIR... [--csv FILE] [--json] [the experiment's options]
class MergeCommand final : public Command {
 public:
  void Bind(CommandOptions& options) override {
    options.Words("folders", Completion::Folder, folders_);
    BindProblems(options, texts_);
    options.Value(kBoundsOption, bounds_);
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
    // Has to follow ReadExperimentOptions, whose result it changes, and come before Run, which
    // makes the plan from that result.
    if (bounds_.Given()) GiveBoundsFile(defined_.experiment, bounds_.Name(), bounds_.Text());
    JobsOf(texts_);
    // An empty --csv is refused here, since an empty csv_file_ would otherwise pass for no table
    // asked for.
    RefuseEmptyNames({&csv_});
    if (csv_.Given()) csv_file_ = csv_.Text();
    if (folders_.empty()) throw UsageError("merge: give the folders of the records");
    if (csv_file_.empty() && !json_) throw UsageError("merge: give --csv FILE, --json or both");
  }

  // Duplicate runs, and runs missing from the experiment when the options
  // define one, give the status kRunsMissing.
  int Run(std::ostream& out, std::ostream& err) const override {
    // Stays empty unless the options name at least one problem. Without a plan no record is
    // foreign and no run can be told as missing.
    std::optional<ExperimentPlan> expected;
    if (!defined_.experiment.instances.empty()) {
      if (!defined_.seed) {
        err << "corvane-batch: merge: the experiment needs its --seed\n";
        return kRefused;
      }
      expected = PlanOfExperiment(defined_.experiment);
    }
    // The request only points to the plan, which therefore has to outlive the call.
    const MergeRequest request{folders_, csv_file_, json_, expected ? &*expected : nullptr};
    MergeReport report;
    // A refused record and an unwritable table end in different statuses, so each exception has
    // its own handler, and neither leaves counts to judge by.
    try {
      report = MergeRecords(request, out, err);
    } catch (const RecordError& e) {
      err << "corvane-batch: merge: " << e.what() << '\n';
      return kRefused;
    } catch (const OutputError& e) {
      return OutputFailureStatus(e, "merge: --csv", err);
    }
    // Standard output may hold the JSON, so a failure to deliver it outranks duplicates and
    // missing runs.
    const int flushed = FlushStandardOutput(out, err);
    if (flushed != kDone) return flushed;
    return report.duplicates || report.missing ? kRunsMissing : kDone;
  }

  std::string_view Name() const override { return kMergeCommand.name; }

 private:
  std::vector<std::string> folders_;
  ExperimentTexts texts_;
  OptionTexts bounds_, csv_;
  bool json_ = false;
  DefinedExperiment defined_;
  std::string csv_file_;
};

// The index must be a place in the plan, from 0 to its run count less one, because the slot found
// for it is used to look up the instance unchecked.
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
  // Compares places on disk rather than spelled paths, and does so before the records are read, so
  // that the table cannot replace its own source.
  if (!request.csv_file.empty())
    if (const std::optional<FilePlace> place = PlaceOfOutput(request.csv_file))
      if (const std::optional<std::string> record = FileAt(*place, files))
        throw RecordError("--csv " + PrintablePath(request.csv_file) + " is the record " +
                          PrintablePath(*record) + ", which merge reads; write the table elsewhere");
  std::vector<std::string> texts;
  RecordReading reading;
  if (request.expected) reading.problems = &request.expected->problems;
  // The texts are kept only for JSON; texts[i] is then the text of records[i].
  std::vector<RunRecord> records = ReadRecordFiles(files, reading, request.json ? &texts : nullptr);
  // Given the experiment, its runs are numbered as it numbers them and the
  // records of other runs left out; without it, records of several
  // experiments are those of a folder that one experiment grew into,
  // numbered as one. The runs kept are then one experiment's, each once
  // with the text of its record.
  if (request.expected) {
    // Packs the matching records to the front in the order read. With four records of which the
    // first and third match, the third moves to place 1, kept ends at 2 and foreign becomes 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::optional<int> index = RunIndexOf(*request.expected, records[i]);
      if (!index) continue;
      records[i].index = *index;
      records[i].experiment = request.expected->hash;
      // A record already in its place is not moved onto itself, which could empty its strings.
      if (kept != i) {
        records[kept] = std::move(records[i]);
        if (request.json) texts[kept] = std::move(texts[i]);
      }
      ++kept;
    }
    // Counted before the resize, which drops the leftovers. The texts keep their old length, but
    // only places below kept are read from them afterwards.
    report.foreign = int(records.size() - kept);
    records.resize(kept);
  } else {
    NumberRecordsAsMerged(records);
  }
  std::vector<std::pair<std::size_t, std::size_t>> duplicates;
  // The order holds places in records, not run indices. Each duplicate pair names the record that
  // was kept and the other one of the same run.
  const std::vector<std::size_t> order = MergedOrder(records, duplicates);
  for (const auto& [kept, other] : duplicates) {
    ++report.duplicates;
    err << "corvane-batch: merge: run " << records[kept].index << " of experiment "
        << records[kept].experiment << " is there twice: " << records[kept].source << " and "
        << records[other].source << '\n';
  }
  if (report.foreign)
    err << "corvane-batch: merge: " << report.foreign << " records of other experiments left out\n";

  // The rows gather in memory, because the file is written in one go after the last of them.
  std::string table = std::string(kMergedColumns) + "\n";
  // The separator goes before each record, so no comma trails the last one, and a merge without
  // rows still closes as an empty array.
  bool first_json = true;
  if (request.json) out << '[';
  std::set<std::int64_t> recorded;
  for (const std::size_t at : order) {
    const RunRecord& record = records[at];
    const std::int64_t index = record.index;
    // Failed runs count as recorded too, so that they are not told a second time as runs without a
    // record.
    recorded.insert(index);
    table += MergedCsvRow(record);
    ++report.rows;
    if (!record.done) {
      ++report.failed;
      err << "corvane-batch: merge: run " << index << " failed: " << record.error << " (" << record.source
          << ")\n";
    }
    if (request.json) {
      // Trailing blanks and line ends are cut, so that the next comma stands right after the
      // record.
      std::string& text = texts[at];
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
      out << (first_json ? "\n" : ",\n") << text;
      first_json = false;
    }
  }
  if (request.json) out << "\n]\n";

  // Only a plan tells how many runs there should be; without one, missing stays 0. With 10 runs
  // planned and 7 recorded, 1 of them failed, 3 have no record and missing becomes 4.
  if (request.expected) {
    const int count = RunCount(request.expected->experiment);
    // Limits the names, not the count: with 23 unrecorded runs, 20 are named and the line after
    // them says 3 more.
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
