// Reads a folder of run records as merge or the report reads it, a number
// of times, and prints each round's seconds: bench/record-reading builds it
// against this tree and another commit, whose reader has no choice of what
// it keeps (it keeps every trace).
//   corvane_record_reading merge|report FOLDER ROUNDS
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
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> files = RecordFiles({folder});
#if __has_include("platform/schedule_rules.h")
    RecordReading reading;
    reading.trace = mode == "report";
    read += ReadRecordFiles(files, reading).size();
#else
    read += ReadRecordFiles(files).size();
#endif
    std::cout << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << '\n';
  }
  return read == 0;
}
