// Corvane: a job-shop scheduling workbench driven by a genetic algorithm.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "main_window/form1.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  // "corvane --version" prints the version and opens no window; exit
  // status 1 when it cannot be written.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    const bool written = std::fputs("corvane " CORVANE_VERSION "\n", stdout) >= 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }
  TApplication application(argc, argv);
  return StartUp([] { return Form1 = new TForm1; });
}
