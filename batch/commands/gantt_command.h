// corvane-batch gantt: a schedule file drawn as a Gantt chart in SVG, PDF or
// PNG, after the checks verify makes.
#pragma once

#include "batch/command_line/command_line.h"

extern const CommandEntry kGanttCommand;
