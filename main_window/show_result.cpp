// ShowResult: the final report in the log and the best schedule as two
// Gantt charts, by job and by machine, each job in one colour in both.
#include "engine/run_log.h"
#include "ga_loop/ga_operation.h"
#include "ga_loop/random_source.h"
#include "init/job_color.h"
#include "init/jsp_problem.h"
#include "init/schedule_tables.h"
#include "main_window/form1.h"
#include "main_window/texts.h"
#include "platform/conversions.h"

namespace {

// Invisible bars in the background colour that make a chart's vertical axis
// reach from row 0.5 to row rows + 0.5, so rows 1 ... rows show whole.
void AddRangeBars(TGanttSeries* series, int rows) {
  series->AddGanttBar(1, 1.0000001, 0.5, "", clBtnFace);
  series->AddGanttBar(1, 1.0000001, rows + 0.5, "", clBtnFace);
}

}  // namespace

void TJspProblem::ShowResult() {
  TMemoLines& log = Form1->Memo1->Lines;
  for (const std::string& line : ResultReportLines(RandomSeed, JobNum, MachineNum, *GaOperation))
    log.Add(line);

  TGanttSeries* jobs = Form1->Series3;
  TGanttSeries* machines = Form1->Series4;
  AddRangeBars(jobs, JobNum);
  AddRangeBars(machines, MachineNum);
  for (int j = 0; j < JobNum; ++j) {
    const std::string label = JobRowLabel(j);
    for (int k = 0; k < MachineNum; ++k) {
      const ScheduleEntry& entry = BestJobSchedule.Row[j].Entry[k];
      jobs->AddGanttBar(entry.Start, entry.End, j + 1, label, JobColor(j));
    }
  }
  for (int m = 0; m < MachineNum; ++m) {
    const std::string label = MachineRowLabel(m);
    for (int e = 0; e < JobNum; ++e) {
      const ScheduleEntry& entry = BestMachineSchedule.Row[m].Entry[e];
      machines->AddGanttBar(entry.Start, entry.End, m + 1, label, JobColor(entry.Other));
    }
  }
}
