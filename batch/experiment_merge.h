// corvane-batch merge: the records of one or more folders as one CSV table
// (and JSON), one row per run in the experiments' order, with the runs that
// are there twice and, when the experiment is given, those missing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/experiment.h"

// The merged table's columns, in order.
extern const char* const kMergedColumns;

struct MergeRequest {
  std::vector<std::string> folders;
  std::string csv_file;                      // empty: no table
  bool json = false;                         // the records as a JSON array on out
  const ExperimentPlan* expected = nullptr;  // the experiment the records should make up
};

struct MergeReport {
  int rows = 0;        // runs written
  int duplicates = 0;  // records of a run already read
  int missing = 0;     // runs of the expected experiment without a complete record
  int failed = 0;      // records that say the run failed
  int foreign = 0;     // records of another experiment than the expected one, left out
};

// A file in the folders that is not a run record; the text names it.
class MergeInputError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads every s*.json below the folders, writes the table whole (or not at
// all) and the JSON, and tells on err each duplicate and missing run.
// Raises MergeInputError, and OutputError when the table cannot be written
// (checked before anything is read).
MergeReport MergeRecords(const MergeRequest& request, std::ostream& out, std::ostream& err);
