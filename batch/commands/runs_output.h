// What corvane-batch writes: the log of one run, the table and summary of
// several, the CSV trace and the JSON document.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include "batch/commands/runs_command.h"
#include "batch/runs/batch_run.h"

// --list-instances: the bundled instances, and with --all the large set
// after them (or why it cannot be listed, with the status kRefused).
// Returns the exit status.
int ListInstances(bool all, std::ostream& out, std::ostream& err);

// The window's log after the run, line for line.
void WriteLog(std::ostream& out, const RunResult& run);
// A line per run and the summary, with the gap where a bound is known to
// take it to, and with --bounds FILE the bounds' line; runs is not empty.
void WriteTable(std::ostream& out, const RunsRequest& request, const std::vector<RunResult>& runs);
// seed,generation,best,average for every generation of every run, a line
// at a time, so that a long trace is never held as text whole.
void WriteTrace(const std::function<void(std::string_view)>& write, const std::vector<RunResult>& runs);
// With --bounds FILE, which bounds the runs are measured against: "bounds
// of ta51: lower 2760 of 2025-06-01, upper 2760 of 2026-02-11, from
// /data/bks.json", or those used when the file does not name the problem
// ("..., bundled; /data/bks.json does not name it"; for a problem of one's
// own "..., given; /data/bks.json gives bounds of Corvane's instances only").
std::string BoundsLine(const std::string& name, const ProblemBounds& bounds);
// The problem, the parameters, every run and the summary; runs is not empty.
void WriteJson(std::ostream& out, const RunsRequest& request, const std::vector<RunResult>& runs);

// The numbers of the summary of one or more runs.
struct Summary {
  int best, worst;
  double median, mean;
  int reached;  // runs that reached the benchmark's optimum
};
Summary Summarize(const std::vector<RunResult>& runs);

// A 32-bit float's value with the digits that give it back exactly.
std::string FloatText(double value);
