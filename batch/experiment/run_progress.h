// The one status line of corvane-batch's runs, an experiment's or the runs
// of one problem, on standard error while it is a terminal: runs done of the
// total, skipped because recorded already, failed, and an estimate of the
// time left, updated in place.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "batch/experiment/experiment_runner.h"

class RunProgress {
 public:
  // Shown on the stream when it is a terminal; otherwise (or with no
  // stream) nothing is shown.
  explicit RunProgress(std::FILE* stream);
  ~RunProgress();  // clears the line
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  void Show(const RunTally& tally);
  // Clears the line, for a message; the next Show draws it again.
  void Hide();

  // "12 of 40 runs done, 8 skipped, 1 failed, about 2:05 left": the parts
  // that are 0 left out, the time left once a run has been made here.
  static std::string Line(const RunTally& tally, double seconds_left);
  // The line at the end: "40 runs: 30 made, 8 already recorded, 1 failed,
  // 1 left to other processes" (the parts that are 0 left out).
  static std::string Summary(const RunTally& tally);

 private:
  std::FILE* stream_;
  bool shown_ = false;      // a line is on the terminal
  int runs_at_start_ = -1;  // runs made or failed when the clock started
  std::chrono::steady_clock::time_point start_, last_shown_;
};
