// Problems in the standard form of benchmark collections, and problems
// written in the window's own problem data file format.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/benchmark_instances.h"

// A problem read from a file; Instance() views it as the built-in ones are.
struct LoadedProblem {
  int jobs = 0;
  int machines = 0;
  std::vector<BenchmarkPair> pairs;  // jobs rows of machines pairs
  BenchmarkInstance Instance() const { return {"", "", jobs, machines, 0, pairs.data()}; }
};

class ProblemFormatError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads "jobs machines", then one line per job of "machine time" pairs in
// processing order; lines whose first non-blank is "#" are comments. Raises
// ProblemFormatError, saying where, for anything that is not a proper
// problem of at most 50 x 50 (every job visits every machine exactly once).
LoadedProblem ReadStandardInstance(const std::string& path);

// The grid's problem as a problem data file: a line "[m,t,m,t,...,]" per job.
std::string ProblemFileText();
