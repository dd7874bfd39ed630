// corvane-batch export: an experiment's runs in another program's format,
// written by the analysis layer's RunExport (IOHprofiler's, for IOHanalyzer).
#pragma once

#include "batch/command_line/command_line.h"

// Its word, summary and usage, which corvane-batch's table also names.
inline constexpr CommandWords kExportWords = {
    "export", "an experiment's runs for IOHanalyzer",
    "export DIR --format iohprofiler --out OUT_DIR [the experiment's options]"};

extern const CommandEntry kExportCommand;
