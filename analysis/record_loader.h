// Reads the runs of one experiment: from a folder of run records (every
// s*.json below it) or from the CSV that merging them writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/run_record.h"

// What to do with records of several experiments.
enum class Experiments {
  One,    // refused, naming them
  Grown,  // one experiment grew into them: numbered as one (NumberAsOneExperiment)
};

// The runs in index order. Refuses, with RecordError: a path that is neither
// a folder nor a file, a folder without records, a CSV without rows, a record
// or row that does not follow the record format, records that cannot stand
// together (CheckRunsStandTogether: a run recorded twice among them) and,
// unless grown, records of different experiments. select, when given, keeps
// only the runs it returns true for (and may renumber them); none kept is
// refused too. The schedules of records of the problems given are checked
// against them (RecordReading::problems).
std::vector<RunRecord> LoadRunRecords(const std::string& path,
                                      const std::function<bool(RunRecord&)>& select = {},
                                      Experiments experiments = Experiments::One,
                                      const RecordProblems* problems = nullptr);
