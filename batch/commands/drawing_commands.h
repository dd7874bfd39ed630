// The commands that corvane-batch-draw carries out: report (an experiment's
// tables, figures and web page, by the analysis layer's RunReport), gantt (a
// schedule file drawn as a Gantt chart after verify's checks) and export (an
// experiment's runs in IOHprofiler's format, by the analysis layer's
// RunExport). Their words, summaries and usages are named by both programs'
// tables; their entries are corvane-batch-draw's real commands
// (batch/drawing/), and in corvane-batch those that hand the command lines
// over (handed_over_commands.cpp).
#pragma once

#include "batch/command_line/command_line.h"

inline constexpr CommandWords kReportWords = {
    "report", "an experiment's tables, figures and web page",
    "report DIR|RESULTS.csv --out REPORT_DIR [--target T] [--axis A] [--figure-format F] "
    "[--reference FILE.csv] [the experiment's options]"};
inline constexpr CommandWords kGanttWords = {"gantt", "draw a schedule as a Gantt chart",
                                             "gantt PROBLEM SCHEDULE.csv --out FILE [--critical-path]"};
inline constexpr CommandWords kExportWords = {
    "export", "an experiment's runs for IOHanalyzer",
    "export DIR --format iohprofiler --out OUT_DIR [the experiment's options]"};

extern const CommandEntry kReportCommand;
extern const CommandEntry kGanttCommand;
extern const CommandEntry kExportCommand;
