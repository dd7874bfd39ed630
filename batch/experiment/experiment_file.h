// An experiment written as a TOML file (corvane-batch --experiment FILE):
//
//   benchmark = ["ft06"]              # built-in benchmarks, which stop at their optimum
//   instance = ["la01.txt"]           # standard-form files
//   file = ["own.dat"]                # problem data files of the window's format
//   seed = 1                          # the first seed (required)
//   runs = 10                         # seeds per instance and setup (default 1)
//   out = "results"                   # the records' folder
//   record_trace = false              # records hold every generation's best and average
//   [setup]                           # a value or a list each; the window's defaults
//   population = [50, 200]
//   selection = ["roulette", "tournament"]
//   crossover = ["0.6", 0.8]          # a string keeps a text exactly as written
//   [budgets]
//   target = "ub"                     # or "lb", or a makespan
//   stagnation = 50
//   max_evaluations = 100000
//   time_limit = 60.0                 # seconds
//
// Relative paths are taken from the file's folder. A key not listed here is
// refused, so that a misspelt one never goes unnoticed.
#pragma once

#include <string>

#include "batch/experiment/experiment.h"

// Raises UsageError, naming the file, the line and what is wrong.
Experiment ReadExperimentFile(const std::string& path);
