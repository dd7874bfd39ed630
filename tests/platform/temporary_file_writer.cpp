// A writer of whole files that stops in the middle of them, for the tests of
// what ending signals leave: corvane_temporary_writer FOLDER COUNT [--no-handler]
// installs RemoveTemporaryFilesOnSignals (unless told not to), writes COUNT
// files FOLDER/out<i> at once, each on a thread of its own, and, once every
// one has its temporary file, prints "writing" and waits for ever.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_files.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (argc < 4 || std::string(argv[3]) != "--no-handler") RemoveTemporaryFilesOnSignals();
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  std::atomic<int> under_way{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < count; ++i)
    writers.emplace_back([&, i] {
      WriteOutputFileInPieces(folder + "/out" + std::to_string(i), [&](const auto& write) {
        write("begun\n");
        ++under_way;
        for (;;) pause();
      });
    });
  while (under_way < count) usleep(1000);
  std::cout << "writing" << std::endl;
  for (;;) pause();
}
