#include "analysis/report_schedule.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <tuple>

#include "analysis/schedule_chart.h"
#include "platform/markup_text.h"

namespace {

using nlohmann::json;

// The best done run of the instance, or none.
const RunRecord* BestRun(const std::vector<RunRecord>& records, const std::string& instance) {
  const RunRecord* best = nullptr;
  for (const RunRecord& record : records) {
    if (!record.done || record.instance != instance) continue;
    if (!best ||
        std::tie(record.best, record.seed, record.index) < std::tie(best->best, best->seed, best->index))
      best = &record;
  }
  return best;
}

// The schedule of a run record's file; empty when it holds none. Raises
// std::exception for a file that cannot be read again or holds no such array.
std::vector<TimedOperation> RecordedSchedule(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot be read again");
  const json document = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  std::vector<TimedOperation> operations;
  if (!document.contains("schedule")) return operations;
  for (const json& o : document.at("schedule"))
    operations.push_back({o.at("job").get<int>(), o.at("operation").get<int>(), o.at("machine").get<int>(),
                          o.at("start").get<std::int64_t>(), o.at("end").get<std::int64_t>()});
  return operations;
}

// A name for a file: letters, digits, '-', '_' and '.' kept, others '_'.
std::string FileStem(const std::string& name) {
  std::string stem;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    stem += kept ? c : '_';
  }
  return stem;
}

}  // namespace

BestSchedules PlanBestSchedules(const std::vector<RunRecord>& records, const ExperimentAnalysis& analysis,
                                bool records_folder) {
  BestSchedules schedules;
  for (std::size_t i = 0; i < analysis.instances.size(); ++i) {
    const std::string& instance = analysis.instances[i].name;
    const RunRecord* best = BestRun(records, instance);
    if (!best) continue;  // no done run: the instance's section says so
    if (!records_folder) {
      schedules.notes.push_back(instance +
                                ": no schedule drawn; a merged CSV holds no schedules, the run records do");
      continue;
    }
    std::vector<TimedOperation> operations;
    try {
      operations = RecordedSchedule(best->source);
    } catch (const json::exception&) {
      schedules.notes.push_back(instance + ": no schedule drawn; the record " + best->source +
                                " holds no readable schedule");
      continue;
    } catch (const std::runtime_error& e) {
      schedules.notes.push_back(instance + ": no schedule drawn; the record " + best->source + " " +
                                e.what());
      continue;
    }
    if (operations.empty()) {
      schedules.notes.push_back(instance + ": no schedule drawn; the record of its best run (" +
                                best->source + ") holds no schedule");
      continue;
    }
    ScheduleChart chart;
    chart.title = instance + ": the best run's schedule, seed " + std::to_string(best->seed);
    chart.operations = std::move(operations);
    chart.rows = ScheduleRows::Machine;
    chart.critical_path = true;
    chart.width = kReportPlotWidth;  // two side by side, as the figures
    const ScheduleDrawing drawing = DrawSchedule(chart);
    schedules.figures.push_back({instance, FileStem(instance) + "-best-schedule-" + std::to_string(i + 1),
                                 drawing.picture, PictureSvg(drawing.picture),
                                 instance + ": the best run, seed " + std::to_string(best->seed) +
                                     " of setup " + best->setup + ", by machine; " + drawing.caption + "."});
  }
  return schedules;
}

std::string BestSchedulesSection(const BestSchedules& schedules, const std::vector<FigureFormat>& formats) {
  if (schedules.figures.empty() && schedules.notes.empty()) return "";
  std::string section =
      "<section id=\"best-schedules\">\n<h2>Best schedules</h2>\n<p>The schedule of each instance's best run "
      "(the lowest best makespan, then the lowest seed), by machine, coloured by job; the critical path in "
      "bold "
      "outlines joined by lines. Each bar names its operation on hover.</p>\n";
  for (const std::string& note : schedules.notes)
    section += "<p class=\"note\">" + MarkupText(note) + "</p>\n";
  section += "<div class=\"figures\">\n";
  for (const BestSchedule& figure : schedules.figures)
    // The picture narrows with a narrow window, as the page's images do.
    section += "<figure class=\"schedule\" style=\"width: " + std::to_string(figure.picture.width) +
               "px\">\n<div style=\"max-width: 100%; overflow-x: auto\">" + figure.svg +
               "</div><figcaption>" + MarkupText(figure.caption) + " (" + FileLinks(figure.name, formats) +
               ")</figcaption>\n</figure>\n";
  section += "</div>\n</section>\n";
  return section;
}
