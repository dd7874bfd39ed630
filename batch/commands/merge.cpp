/*
 * Merges run records from several folders into one CSV table, and a JSON array if asked.
 * MergeRecords first files each record's position under its experiment and run index, then walks
 * the experiments in the order first met and their runs by index to write the rows. With an
 * expected experiment, records are matched to its runs beforehand and the gaps counted afterwards.
 * RunMergeProgram builds that expectation from the options and turns the counts and errors into an
 * exit status.
 */
#include "batch/commands/merge.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/posix/checked_output.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"
#include "records/merged_csv.h"
#include "records/record_folder.h"

namespace {

std::string RunName(const ExperimentPlan& plan, int index) {
  const RunSlot slot = SlotAt(plan.experiment, index);
  return "run " + std::to_string(index) + " (" + plan.instances[slot.instance].name + ", " +
         plan.setup_names[slot.setup] + ", seed " + std::to_string(slot.seed) + ")";
}

}  // namespace

MergeReport MergeRecords(const MergeRequest& request, std::ostream& out, std::ostream& err) {
  // An unwritable table is told before any record is read or any JSON written.
  if (!request.csv_file.empty()) CheckOutputFile(request.csv_file);
  MergeReport report;
  const std::vector<std::string> files = RecordFiles(request.folders);
  std::vector<std::string> texts;
  // The texts are kept only for the JSON; texts[i] must belong to records[i], as both are looked
  // up by the same position below.
  std::vector<RunRecord> records = ReadRecordFiles(files, request.json ? &texts : nullptr);
  // The experiments in the order their first record was met, each run once
  // with the text of its record.
  std::vector<std::string> experiments;
  // The inner map is sorted by run index, which puts the rows in order however the files were
  // read; its value is a position in records.
  std::map<std::string, std::map<std::int64_t, std::size_t>> runs;
  for (std::size_t i = 0; i < records.size(); ++i) {
    RunRecord& record = records[i];
    if (request.expected) {
      const std::optional<int> index = RunIndexOf(*request.expected, record);
      if (!index) {
        ++report.foreign;
        continue;
      }
      // Index and hash are overwritten with the expected experiment's, so records made under
      // different experiments fall into one group, where two records of the same run show up as
      // duplicates.
      record.index = *index;
      record.experiment = request.expected->hash;
    }
    auto& of_experiment = runs[record.experiment];
    // Has to stand before try_emplace: only while the map is still empty is this the experiment's
    // first record, to be listed once.
    if (of_experiment.empty()) experiments.push_back(record.experiment);
    // try_emplace leaves an index that is already there alone, so the first record read is the one
    // written and later ones are only counted and told.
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
        // A failed run keeps its row, added above, and its JSON text.
        ++report.failed;
        err << "corvane-batch: merge: run " << index << " failed: " << record.error << " (" << record.source
            << ")\n";
      }
      if (request.json) {
        // White space at the end of the text, such as a last newline, is cut so that the comma
        // follows the record directly.
        std::string& text = texts[at];
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        out << (first_json ? "\n" : ",\n") << text;
        first_json = false;
      }
    }
  }
  if (request.json) out << "\n]\n";

  if (request.expected) {
    // The lookup makes an empty map when no record matched, and then every run counts as
    // unrecorded.
    const auto& recorded = runs[request.expected->hash];
    const int count = RunCount(request.expected->experiment);
    constexpr int kNamed = 20;
    int unrecorded = 0;
    for (int index = 0; index < count; ++index) {
      if (recorded.count(index)) continue;
      if (unrecorded++ < kNamed)
        err << "corvane-batch: merge: " << RunName(*request.expected, index) << " has no record\n";
    }
    // With 25 runs unrecorded, 20 are named above and this line tells of 5 more.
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

int RunMergeProgram(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  std::optional<ExperimentPlan> expected;
  if (!options.experiment.instances.empty()) {
    if (!options.seed) {
      err << "corvane-batch: merge: the experiment needs its --seed\n";
      return kRefused;
    }
    expected = PlanOfExperiment(options.experiment);
  }
  // The request only points to the plan, which the optional above owns and keeps until
  // MergeRecords has returned.
  MergeRequest request{options.merge_folders, options.merge_csv, options.json,
                       expected ? &*expected : nullptr};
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
  // Failed runs reach the status only through missing, and so only when an experiment is expected;
  // foreign records do not change it.
  return report.duplicates || report.missing ? kRunsMissing : kDone;
}
