/*
 * Fills one table either from folders of run records or from a single merged CSV. Every path is
 * looked up before anything is read, so a missing one raises first.
 */
#include "python/src/records_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "batch/vocabulary/usage_error.h"
#include "platform/printable.h"
#include "python/src/problems.h"
#include "records/merged_csv.h"
#include "records/record_folder.h"
#include "records/whole_file.h"

RecordsTable ReadRecordsTable(const std::vector<std::string>& paths) {
  RecordsTable table;
  bool csv = false;
  for (const std::string& path : paths) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
      throw FileFailure(errno, Printable(path) + ": " + std::strerror(errno));
    // One path that is no folder makes the whole call a CSV read, which then allows no second
    // path.
    csv = csv || !S_ISDIR(info.st_mode);
  }
  if (csv) {
    if (paths.size() != 1) throw UsageError("give the folders of run records, or one merged CSV file alone");
    const WholeFile file = ReadWholeFile(paths.front());
    if (file.error)
      throw FileFailure(file.error,
                        Printable(paths.front()) + ": cannot be read (" + std::strerror(file.error) + ")");
    table.records = ReadMergedCsv(file.text, Printable(paths.front()));
    return table;
  }
  std::vector<RunRecord> records = ReadRecordFiles(RecordFiles(paths));
  NumberRecordsAsMerged(records);
  std::vector<std::pair<std::size_t, std::size_t>> duplicates;
  const std::vector<std::size_t> order = MergedOrder(records, duplicates);
  // Both lists hold indexes into records, so the sources are copied here, before the loop below
  // moves the records out.
  for (const auto& [kept, other] : duplicates)
    table.duplicates.emplace_back(records[kept].source, records[other].source);
  for (const std::size_t at : order) table.records.push_back(std::move(records[at]));
  return table;
}
