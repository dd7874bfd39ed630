// The merged CSV of an experiment's records: one row per run, written by
// merge and read by the report; and the records of a folder that one
// experiment grew into, numbered as one experiment.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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

// A folder that one experiment grew into (more seeds, setups or instances,
// each growth a command of its own) holds the records of every command that
// grew it, each numbered in its own command's experiment. They stand
// together as one experiment when a run is there once and no name means two
// things. Raises RecordError naming both records and what differs: two
// records of one run (its instance, setup and seed), an instance with other
// problem data or other bounds, a setup with other parameters, or other
// budgets (the target on one instance, the others anywhere).
void CheckRunsStandTogether(const std::vector<RunRecord>& records);

// Numbers records that stand together as one experiment when they belong to
// more than one: experiment becomes those experiments' ids joined by '+',
// in the order they began (by their earliest start; in one second, by
// their least index), and index the run's
// place among all the runs, ordered by instance, then setup, then seed, each
// in the order the experiments first ran them (so that the runs of the
// first command come first, as it numbered them). Records of one experiment
// keep their numbers.
void NumberAsOneExperiment(std::vector<RunRecord>& records);

// Records of folders as merge takes them without their experiment: those of
// several experiments are a grown folder's, checked to stand together and
// numbered as one (above); one experiment's keep their numbers, a run
// recorded twice among them being the reader's to tell.
void NumberRecordsAsMerged(std::vector<RunRecord>& records);

// The places of records of one experiment in merge's order, each run once:
// by index, a run's first record kept and each other put in duplicates as
// the pair (kept, other).
std::vector<std::size_t> MergedOrder(const std::vector<RunRecord>& records,
                                     std::vector<std::pair<std::size_t, std::size_t>>& duplicates);
