// A schedule drawn as a Gantt chart: a bar per operation on the row of its
// machine or job, coloured by the job or the machine (SchedulePalette), with
// a legend of the colours, a time axis and, when asked, one critical path
// marked. The picture is made of shapes (platform/vector_picture.h), written
// as SVG, PDF or PNG; in SVG every bar carries its own <title> (job,
// operation, machine, start, end, duration), which a browser shows on hover.
// Laying out the texts measures them in the installed font, so drawing needs
// the application object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/critical_path.h"
#include "platform/vector_picture.h"

enum class ScheduleRows { Job, Machine, Both };

// What a bar's colour tells. ByOtherThanRow: what its row does not, so that
// the chart by machine is coloured by job and the chart by job by machine;
// Job, Machine: that, on every chart.
enum class ScheduleColours { ByOtherThanRow, Job, Machine };

struct ScheduleChart {
  std::string title;                           // above the chart
  std::vector<ScheduledOperation> operations;  // a valid schedule
  ScheduleRows rows = ScheduleRows::Machine;
  ScheduleColours colours = ScheduleColours::ByOtherThanRow;
  bool critical_path = false;
  // The picture's size in pixels. A width of 0: 1000, or the smallest width
  // (SmallestScheduleSize) where that is more; a height of 0: 20 pixels a
  // row, or the least row height where that is more. A size smaller than
  // SmallestScheduleSize cuts the chart.
  int width = 0, height = 0;
};

struct ScheduleDrawing {
  // Bars of class "operation" (and "critical" on the path), lines of class
  // "critical-link" between the path's rows, texts of classes "title",
  // "panel-title", "row-label", "tick", "axis-title", "legend-title",
  // "legend" and "caption" (a text a line).
  VectorPicture picture;
  std::string caption;  // the makespan and, when marked, the critical path, as the chart says it
  std::vector<std::size_t> critical_path;  // into the operations; empty when not asked or none
};

ScheduleDrawing DrawSchedule(const ScheduleChart& chart);

// The least height of a row: the row's bar, and the gap to the next row.
inline constexpr int kLeastScheduleRowHeight = 4;

struct ScheduleSize {
  int width = 0, height = 0;
};

// The smallest picture that holds the chart whole: the title, each panel's
// rows at kLeastScheduleRowHeight (and no lower than its axis title), its
// time axis with at least two ticks, the legends and the caption. The width
// is the least that holds them all; the height the least at the chart's
// width, or at that least width when the chart's is smaller or 0.
ScheduleSize SmallestScheduleSize(const ScheduleChart& chart);
