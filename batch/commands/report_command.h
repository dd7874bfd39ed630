// corvane-batch report: an experiment's tables, figures and web page, made
// by the analysis layer's RunReport.
#pragma once

#include "batch/command_line/command_line.h"

// Its word, summary and usage, which corvane-batch's table also names.
inline constexpr CommandWords kReportWords = {
    "report", "an experiment's tables, figures and web page",
    "report DIR|RESULTS.csv --out REPORT_DIR [--target T] [--axis A] [--figure-format F] "
    "[--reference FILE.csv] [the experiment's options]"};

extern const CommandEntry kReportCommand;
