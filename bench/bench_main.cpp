// Runs the benchmarks inside an application object on the offscreen
// platform, with the main window built (hidden) as the run control builds it.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "main_window/form1.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  application.Initialize();
  Form1 = new TForm1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete Form1;
  return 0;
}
