// Where corvane-batch takes a problem from, and the option that names it.
#pragma once

#include <string>
#include <vector>

enum class ProblemSource { None, Benchmark, File, Instance };

// The problem options in the order an experiment takes its problems:
// benchmarks, then instances, then files.
inline constexpr ProblemSource kProblemSources[] = {ProblemSource::Benchmark, ProblemSource::Instance,
                                                    ProblemSource::File};

// The option that chose the problem: "--benchmark", "--file" or "--instance";
// without its "--", the experiment file's key.
const char* ProblemOption(ProblemSource source);

// The built-in benchmarks' names, in their table's order (kBenchmarkInstances).
std::vector<std::string> BenchmarkNames();

// The index in kBenchmarkInstances of the benchmark of that name; else a
// UsageError "SUBJECT is ft06, ft10 or ft20, not 'NAME'", with "; did you
// mean ft06?" when a name is near.
int BenchmarkNamed(const std::string& name, const std::string& subject);
