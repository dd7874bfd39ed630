/*
 * Turns the runs into the report's drawings of best schedules and their HTML section.
 * PlanBestSchedules goes through the instances in the analysis' order, picks a run for each, reads
 * its schedule back from the record file and draws it. BestSchedulesSection reads no records and
 * only formats the figures and notes it is given, so the plan has to come first. An instance ends
 * up with a figure, a note, or neither when it has no done run.
 */
#include "analysis/report_schedule.h"

#include <tuple>

#include "analysis/schedule_chart.h"
#include "platform/markup_text.h"
#include "records/record_folder.h"

namespace {

// The best done run of the instance, or none.
const RunRecord* BestRun(const std::vector<RunRecord>& records, const std::string& instance) {
  const RunRecord* best = nullptr;
  for (const RunRecord& record : records) {
    if (!record.done || record.instance != instance) continue;
    // The tuples compare makespan first, then seed, then index, and the lowest wins: 55 with seed
    // 3 beats 55 with seed 7, and 54 with seed 9 beats both. The order makes the choice
    // independent of how the records are sorted, as long as no two share all three values. The
    // result points into the caller's vector, so it must not outlive it.
    if (!best ||
        std::tie(record.best, record.seed, record.index) < std::tie(best->best, best->seed, best->index))
      best = &record;
  }
  return best;
}

// The schedule of the run's record, read again by the one reader of
// records, with every check. Raises RecordError for a record that is no
// longer what it was.
std::vector<ScheduledOperation> RecordedSchedule(const RunRecord& record) {
  // The reader is asked for the schedule explicitly, since the RunRecord at hand does not carry
  // one.
  RecordReading reading;
  reading.schedule = true;
  std::vector<ScheduledOperation> operations;
  for (const GivenOperation& row : ReadRunRecordFile(record.file, reading).schedule)
    operations.push_back({int(row.job), int(row.operation), int(row.machine), row.start, row.end});
  return operations;
}

}  // namespace

BestSchedules PlanBestSchedules(const std::vector<RunRecord>& records, const ExperimentAnalysis& analysis,
                                bool records_folder) {
  BestSchedules schedules;
  for (std::size_t i = 0; i < analysis.instances.size(); ++i) {
    const std::string& instance = analysis.instances[i].name;
    const RunRecord* best = BestRun(records, instance);
    if (!best) continue;  // no done run: the instance's section says so
    // Tested after the search for a best run, so an instance without a done run gets no note here,
    // even from a merged CSV.
    if (!records_folder) {
      schedules.notes.push_back(instance +
                                ": no schedule drawn; a merged CSV holds no schedules, the run records do");
      continue;
    }
    std::vector<ScheduledOperation> operations;
    // An unreadable or changed record costs only its own instance the figure: the error's text
    // becomes the note and the loop goes on.
    try {
      operations = RecordedSchedule(*best);
    } catch (const RecordError& e) {
      schedules.notes.push_back(instance + ": no schedule drawn; " + e.what());
      continue;
    }
    ScheduleChart chart;
    chart.title = instance + ": the best run's schedule, seed " + std::to_string(best->seed);
    chart.operations = std::move(operations);
    chart.rows = ScheduleRows::Machine;
    chart.critical_path = true;
    chart.width = kReportPlotWidth;  // two side by side, as the figures
    const ScheduleDrawing drawing = DrawSchedule(chart);
    // The instance's position keeps the file names apart when two names become the same safe name.
    // It counts skipped instances too, so the third instance ends in 3 even if the second has no
    // figure.
    schedules.figures.push_back({instance, SafeFileName(instance) + "-best-schedule-" + std::to_string(i + 1),
                                 drawing.picture, PictureSvg(drawing.picture),
                                 instance + ": the best run, seed " + std::to_string(best->seed) +
                                     " of setup " + best->setup + ", by machine; " + drawing.caption + "."});
  }
  return schedules;
}

std::string BestSchedulesSection(const BestSchedules& schedules, const std::vector<FigureFormat>& formats) {
  // With nothing to show, the page gets no heading either.
  if (schedules.figures.empty() && schedules.notes.empty()) return "";
  std::string section =
      "<section id=\"best-schedules\">\n<h2>Best schedules</h2>\n<p>The schedule of each instance's best run "
      "(the lowest best makespan, then the lowest seed), by machine, coloured by job; the critical path in "
      "bold "
      "outlines joined by lines. Each bar names its operation on hover.</p>\n";
  for (const std::string& note : schedules.notes)
    section += "<p class=\"note\">" + MarkupText(note) + "</p>\n";
  section += "<div class=\"figures\">\n";
  // The SVG is markup already and goes in as it stands, while the caption is plain text and has to
  // pass through MarkupText.
  for (const BestSchedule& figure : schedules.figures)
    // The picture narrows with a narrow window, as the page's images do.
    section += "<figure class=\"schedule\" style=\"width: " + std::to_string(figure.picture.width) +
               "px\">\n<div style=\"max-width: 100%; overflow-x: auto\">" + figure.svg +
               "</div><figcaption>" + MarkupText(figure.caption) + " (" + FileLinks(figure.name, formats) +
               ")</figcaption>\n</figure>\n";
  section += "</div>\n</section>\n";
  return section;
}
