/*
 * Loads run records from a folder or a merged CSV and returns them sorted by index, or throws a
 * RecordError. The order of the steps matters: the caller's selection comes first, so that runs it
 * drops play no part in the checks, and the runs are settled as one experiment before the sort.
 */
#include "analysis/record_loader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/printable.h"
#include "records/merged_csv.h"
#include "records/record_folder.h"
#include "records/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Every record belongs to one experiment.
void CheckOneExperiment(const std::vector<RunRecord>& records) {
  struct Seen {
    std::size_t count = 0;
    const RunRecord* first = nullptr;
  };
  // The map sorts by name, so the message lists the experiments in the same order however the
  // records were read.
  std::map<std::string, Seen> experiments;
  for (const RunRecord& record : records) {
    Seen& seen = experiments[record.experiment];
    // A new entry starts at count 0, so this keeps the first record of the experiment as its
    // example.
    if (!seen.count++) seen.first = &record;
  }
  if (experiments.size() > 1) {
    std::string list;
    for (const auto& [experiment, seen] : experiments)
      list += "\n  " + Printable(experiment) + ": " + std::to_string(seen.count) +
              (seen.count == 1 ? " run" : " runs") + ", e.g. " + seen.first->source;
    // A folder that an experiment grew into holds the runs of every command
    // that made it: the experiment given takes its own.
    throw RecordError(
        "the runs belong to " + std::to_string(experiments.size()) +
        " different experiments; a report covers one:" + list +
        "\nGive the experiment with --experiment FILE to take its runs from a folder of records.");
  }
}

}  // namespace

std::vector<RunRecord> LoadRunRecords(const std::string& path, const std::function<bool(RunRecord&)>& select,
                                      Experiments experiments, const RecordProblems* problems) {
  // With an error code, status reports a missing path through its result instead of throwing, and
  // the last branch below turns it into a RecordError.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  std::vector<RunRecord> records;
  if (fs::is_directory(status)) {
    // The problems pointer takes effect for folders alone; the merged CSV is read without it.
    RecordReading reading;
    reading.trace = true;
    reading.problems = problems;
    records = ReadRecordFiles(RecordFiles({path}), reading);
  } else if (fs::is_regular_file(status)) {
    const WholeFile file = ReadWholeFile(path);
    if (file.error)
      throw RecordError(Printable(path) + ": cannot be read (" + std::strerror(file.error) + ")");
    records = ReadMergedCsv(file.text, Printable(path));
  } else {
    throw RecordError(Printable(path) + ": no such folder or file");
  }
  if (select) {
    // The selection gets a reference it may write through, so the records it keeps may come out
    // changed.
    std::erase_if(records, [&](RunRecord& record) { return !select(record); });
    if (records.empty())
      throw RecordError(Printable(path) + ": no run of the experiment given is recorded here");
  }
  CheckRunsStandTogether(records);
  // A grown folder's runs are numbered together instead of being refused for naming several
  // experiments. This must precede the sort, which goes by index.
  if (experiments == Experiments::Grown) {
    NumberAsOneExperiment(records);
  } else {
    CheckOneExperiment(records);
  }
  // Stable, so records of equal index keep the order they were read in.
  std::stable_sort(records.begin(), records.end(),
                   [](const RunRecord& a, const RunRecord& b) { return a.index < b.index; });
  return records;
}
