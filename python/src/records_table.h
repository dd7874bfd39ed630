// An experiment's run records as the merged CSV's table: from record
// folders (every record below them, in merge's order) or from a merged CSV.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/run_record.h"

struct RecordsTable {
  std::vector<RunRecord> records;  // the rows, in order
  // Runs recorded twice: the record kept and the one left out.
  std::vector<std::pair<std::string, std::string>> duplicates;
};

// The records below the folders, each read with every check, or the rows of
// one merged CSV file. Raises RecordError naming the file and the key,
// FileFailure for a path that is not there.
RecordsTable ReadRecordsTable(const std::vector<std::string>& paths);
