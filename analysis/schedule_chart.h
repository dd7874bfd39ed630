// A schedule drawn as a Gantt chart: a bar per operation on the row of its
// machine or job, coloured by job, with a legend of the jobs, a time axis
// and, when asked, one critical path marked. The picture is made of shapes
// (platform/vector_picture.h), written as SVG, PDF or PNG; in SVG every bar
// carries its own <title> (job, operation, machine, start, end, duration),
// which a browser shows on hover.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/critical_path.h"
#include "platform/vector_picture.h"

enum class ScheduleRows { Job, Machine, Both };

struct ScheduleChart {
  std::string title;                           // above the chart
  std::vector<ScheduledOperation> operations;  // a valid schedule
  ScheduleRows rows = ScheduleRows::Machine;
  bool critical_path = false;
  // The picture's size in pixels; 0 for the default: 1000 wide, and a height
  // that gives each row 20 pixels.
  int width = 0, height = 0;
};

struct ScheduleDrawing {
  // Bars of class "operation" (and "critical" on the path), lines of class
  // "critical-link" between the path's rows, texts of classes "title",
  // "row-label", "tick", "axis-title", "legend" and "caption".
  VectorPicture picture;
  std::string caption;  // the makespan and, when marked, the critical path, as the chart says it
  std::vector<std::size_t> critical_path;  // into the operations; empty when not asked or none
};

ScheduleDrawing DrawSchedule(const ScheduleChart& chart);

// The colour of each of the jobs' bars as 0xRRGGBB: the window's job colours
// as far as they differ from one another (jobs 0 to 41), then colours that
// differ from every one before them.
std::vector<std::uint32_t> ScheduleJobColors(int jobs);
