// corvane-batch report: an experiment's tables, figures and web page, made
// by the analysis layer's RunReport.
#pragma once

#include "batch/command_line/command_line.h"

extern const CommandEntry kReportCommand;
