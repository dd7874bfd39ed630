// A problem as the engine runs it, made from any source the window reads
// one from: a built-in benchmark, an instance of any form (as the library's
// readers give it), or the cells of the window's problem data file. Any
// number of jobs and machines that memory holds.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/benchmark_instances.h"

class GridTexts;

struct RunProblem {
  std::int32_t jobs = 0;
  std::int32_t machines = 0;         // operations per job
  std::vector<BenchmarkPair> pairs;  // jobs rows of machines (machine, time) pairs
  std::int32_t benchmark = -1;       // the built-in benchmark whose optimum ends the runs; -1: none

  const BenchmarkPair& Pair(std::int32_t job, std::int32_t operation) const {
    return pairs[std::size_t(job) * std::size_t(machines) + std::size_t(operation)];
  }
};

// A problem the engine cannot run, with the window's message for it.
class ProblemRefusal : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The built-in benchmark of kBenchmarkInstances; its runs stop at its optimum.
RunProblem ProblemOfBenchmark(int index);
// An instance's operations: runs without an optimum stop. Raises
// ProblemRefusal as ProblemDefect does.
RunProblem ProblemOfInstance(const BenchmarkInstance& instance);
// The same operations, not yet checked (ProblemDefect tells what START
// would refuse).
RunProblem OperationsOf(const BenchmarkInstance& instance);
// The problem grid's texts read as START reads them, at any size: raises
// ProblemRefusal with START's message for a grid START would refuse (no
// problem, an empty cell, a cell that is not "machine,time,", a machine
// outside the problem, a total time beyond a 32-bit makespan).
RunProblem ProblemOfGrid(const GridTexts& grid);

// "" when the engine can run the problem; otherwise the window's message:
// a machine outside the problem, a negative time, or a total processing
// time beyond a 32-bit makespan.
std::string ProblemDefect(const RunProblem& problem);

// The problem as the window's problem data file holds it, a line
// "[m,t,m,t,...,]" per job: what identifies its data (the grid's text).
std::string ProblemFileText(const RunProblem& problem);
