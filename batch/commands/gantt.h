// corvane-batch gantt: a schedule file drawn as a Gantt chart in SVG, PDF or
// PNG, after the checks verify makes.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "analysis/schedule_chart.h"
#include "batch/command_line/image_size.h"

struct GanttRequest {
  std::string schedule;     // a CSV as --schedule writes it
  std::string out;          // ends in .svg, .pdf or .png
  std::optional<int> seed;  // which of the file's schedules; none: its only one
  std::optional<ImageSize> size;
  ScheduleRows rows = ScheduleRows::Machine;
  bool critical_path = false;
};

struct BatchOptions;

// Reads the problem as verify does (and --benchmark), checks the file's
// schedules, and draws the chosen one. Returns kDone when drawn, kRefused for
// a problem, file or seed refused, kScheduleInvalid (with verify's line on
// err) for a schedule that is not valid, kOutputFailed when the file cannot
// be written. Prints the chart's caption on out.
int RunGanttProgram(const BatchOptions& options, std::ostream& out, std::ostream& err);
