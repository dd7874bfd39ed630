// The problems the benchmarks run on, loaded into the window's grid and built
// as START builds them.
#pragma once

#include <memory>
#include <string>

#include "ga_loop/ga_operation.h"
#include "init/jsp_problem.h"

// "ft06", "ft10", "ft20" (selected as a benchmark) or "50x50", a random
// proper instance of 50 jobs on 50 machines made from a fixed seed.
void LoadProblem(const std::string& name);

// The run's objects from the grid and the fields, as START makes them,
// reachable through JspProblem and GaOperation while they live.
struct RunObjects {
  RunObjects(const std::string& problem, const std::string& population, int method);
  ~RunObjects();
  std::unique_ptr<TJspProblem> problem;
  std::unique_ptr<TGaOperation> ga;
};

// Heap allocations made so far by this program.
long long HeapAllocations();
