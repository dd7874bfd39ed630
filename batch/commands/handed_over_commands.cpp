// corvane-batch's report, gantt and export, which need the analysis layer
// and Qt: its table names them as the program that draws does and hands
// their command lines to that program (corvane-batch-draw links
// report_command.cpp, gantt_command.cpp and export_command.cpp instead of
// this file).
#include "batch/commands/drawing_commands.h"
#include "batch/commands/hand_over.h"

const CommandEntry kReportCommand = HandedOverEntry<kReportWords>();
const CommandEntry kGanttCommand = HandedOverEntry<kGanttWords>();
const CommandEntry kExportCommand = HandedOverEntry<kExportWords>();
