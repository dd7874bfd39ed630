// The checker of exported schedules (corvane-batch verify). It trusts
// nothing of the run: it shares no code with the decoder, reads the CSV
// itself and checks every schedule against the problem alone.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/benchmark_instances.h"

// One seed's schedule as the file gives it, and whether it is valid.
struct CheckedSchedule {
  struct Row {
    long long job, operation, machine, start, end;
  };
  long long seed;
  bool valid;
  std::vector<Row> rows;  // in the file's order
};

struct ScheduleVerdict {
  // Per seed, in the order of the file: "seed 7: valid, makespan 1002", or
  // the first fault found, naming its job, operation and machine.
  std::vector<std::string> lines;
  bool all_valid = true;
  // Per seed, in the same order, when the check was asked to keep them.
  std::vector<CheckedSchedule> schedules;
};

// Checks each seed's schedule in a CSV of the header
// "seed,job,operation,machine,start,end" (rows of a seed one after another,
// in any order among themselves): every operation of the problem present
// once, on the machine and for the time the problem gives, each job's
// operations in their order, none starting before 0, none overlapping
// another on its machine; then the makespan, the latest end, which must equal
// the one given for that seed if any (a seed given but absent is a fault).
// Raises InputError for a file that cannot be read or is no such CSV.
ScheduleVerdict VerifyScheduleFile(const std::string& path, const BenchmarkInstance& problem,
                                   const std::map<int, long long>& given_makespans = {});

// The same check, keeping every seed's schedule in the verdict.
ScheduleVerdict VerifyAndKeepSchedules(const std::string& path, const BenchmarkInstance& problem);

// The same check of a CSV text held in memory; name stands for the path.
ScheduleVerdict VerifyScheduleText(std::string_view csv, const std::string& name,
                                   const BenchmarkInstance& problem,
                                   const std::map<int, long long>& given_makespans = {});
