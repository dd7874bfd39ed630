// The merged CSV of an experiment's records: one row per run, written by
// merge and read by the report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/run_record.h"

// The header line, without its line break.
extern const char* const kMergedColumns;

// The record's row, its line break included: numbers as the record holds
// them, ms as the shortest text that reads back the same, texts as CsvField
// writes them, nothing for a value the record has none of.
std::string MergedCsvRow(const RunRecord& record);

// The rows of a merged CSV's text (a byte-order mark before it ignored),
// each checked as a record is. name is the file's, shown in messages with the
// line. Raises RecordError for text without a header, a header that lacks a
// column, no rows, and a row that does not follow the columns.
std::vector<RunRecord> ReadMergedCsv(std::string_view text, const std::string& name);
