// Reads a folder of run records as merge or the report reads it, a number
// of times, and prints each round's seconds: bench/record-reading builds it
// against this tree and another commit, whose reader has no choice of what
// it keeps (it keeps every trace) and no problem to check schedules against.
//   corvane_record_reading merge|experiment|report FOLDER ROUNDS
// experiment: as merge given the experiment, each schedule checked against
// its problem too (the problem made from the first record's schedule).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "records/record_folder.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string mode = argv[1], folder = argv[2];
  const int rounds = std::atoi(argv[3]);
  std::size_t read = 0;
#if __has_include("platform/schedule_rules.h")
  RecordProblems problems;
  if (mode == "experiment") {
    RecordReading schedule;
    schedule.schedule = true;
    const RunRecord first = ReadRunRecordFile(RecordFiles({folder}).front(), schedule);
    ScheduleProblem& problem = problems[first.instance_sha256];
    problem.jobs = first.jobs;
    problem.machines = first.machines;
    problem.machine.resize(std::size_t(first.jobs * first.machines));
    problem.time.resize(problem.machine.size());
    for (const GivenOperation& o : first.schedule) {
      const std::size_t at = std::size_t(o.job * first.machines + o.operation);
      problem.machine[at] = o.machine;
      problem.time[at] = o.end - o.start;
    }
  }
#endif
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> files = RecordFiles({folder});
#if __has_include("platform/schedule_rules.h")
    RecordReading reading;
    reading.trace = mode == "report";
    if (mode == "experiment") reading.problems = &problems;
    read += ReadRecordFiles(files, reading).size();
#else
    read += ReadRecordFiles(files).size();
#endif
    std::cout << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << '\n';
  }
  return read == 0;
}
