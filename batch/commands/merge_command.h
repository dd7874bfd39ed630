// corvane-batch merge: the records of one or more folders as one CSV table
// (and JSON), one row per run in the experiment's order, with the runs that
// are there twice and, when the experiment is given, those missing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line/command_line.h"
#include "batch/experiment/experiment.h"
#include "records/run_record.h"

extern const CommandEntry kMergeCommand;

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
  int foreign = 0;     // records of other runs than the expected experiment's, left out
};

// Reads every s*.json below the folders (records/record_folder.h), writes
// the table (records/merged_csv.h) whole or not at all and the JSON, and
// tells on err each duplicate and missing run. With the experiment expected,
// takes exactly its runs, wherever they were made: a record at a run's place,
// made as the run is, counts as that run, with the run's index in the
// experiment; any other record is left out. Without it, records of several
// experiments are taken as one that grew into them, numbered as one
// (records/merged_csv.h: NumberAsOneExperiment). Raises RecordError for a
// table that would be written over one of the records read (FileAt), for a
// folder without records, a file that is not a record and, without the
// experiment, records of several that cannot stand together as one
// (CheckRunsStandTogether), and OutputError when the table cannot be written
// (checked before anything is read).
MergeReport MergeRecords(const MergeRequest& request, std::ostream& out, std::ostream& err);
