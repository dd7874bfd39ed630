// corvane-batch gantt: a schedule file drawn as a Gantt chart in SVG, PDF or
// PNG, after the checks verify makes.
#pragma once

#include "batch/command_line/command_line.h"

// Its word, summary and usage, which corvane-batch's table also names.
inline constexpr CommandWords kGanttWords = {"gantt", "draw a schedule as a Gantt chart",
                                             "gantt PROBLEM SCHEDULE.csv --out FILE [--critical-path]"};

extern const CommandEntry kGanttCommand;
