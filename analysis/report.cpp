/*
 * Carries a report request through to an exit status. The option texts are parsed first, then the
 * runs are loaded, analysed and written out as figures, tables and a page. A bad option or refused
 * records return before the output folder is touched; an exception while writing becomes
 * kOutputFailed.
 */
#include "analysis/report.h"

#include <filesystem>

#include "analysis/experiment_analysis.h"
#include "analysis/record_loader.h"
#include "analysis/report_figures.h"
#include "analysis/report_page.h"
#include "analysis/report_schedule.h"
#include "analysis/report_tables.h"
#include "analysis/summary_tables.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"

namespace {

constexpr const char* kPrefix = "corvane-batch report: ";

// Adds a plain s, so it suits words with a regular plural: 1 gives "1 run", 0 gives "0 runs".
std::string Count(std::size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void WriteReportFiles(const std::vector<RunRecord>& records, const ExperimentAnalysis& analysis,
                      const ReportRequest& request) {
  namespace fs = std::filesystem;
  const fs::path folder(request.out_dir);
  std::error_code error;
  // The figures go into a folder of the report's own: a link at its name
  // is replaced by the folder.
  std::error_code absent;  // a folder that is not there yet has no link either
  // symlink_status looks at the entry itself, where status would follow the link. Removing it
  // deletes the link and leaves what it points to alone.
  if (fs::is_symlink(fs::symlink_status(folder / "plots", absent))) fs::remove(folder / "plots", error);
  // Makes the output folder too when it is missing; folders already there are no error. It is
  // skipped after a failed removal so that the first error is the one reported.
  if (!error) fs::create_directories(folder / "plots", error);
  if (error)
    throw OutputError("cannot make the folder " + (folder / "plots").string() + ": " + error.message());
  // A page from an earlier report would show what this one overwrites; it
  // goes first and comes back only once everything it shows is written.
  fs::remove(folder / "index.html", error);
  if (error)
    throw OutputError("cannot remove the earlier " + (folder / "index.html").string() + ": " +
                      error.message());

  // Kept until the page is composed, because the page refers to the same figure names that the
  // files get here.
  const ReportFigures figures = PlanFigures(analysis);
  const auto draw = [&](const FigureGroup& group) {
    for (const Figure& figure : group.figures) {
      // The variant holds a line plot or a box plot; visit picks the DrawPlot overload for it, and
      // one drawing yields both the PNG and the SVG.
      const EncodedPlot encoded = std::visit([](const auto& plot) { return DrawPlot(plot); }, figure.plot);
      WriteOutputFile((folder / "plots" / (figure.name + ".png")).string(), encoded.png, AtPath::Replace);
      WriteOutputFile((folder / "plots" / (figure.name + ".svg")).string(), encoded.svg, AtPath::Replace);
    }
  };
  draw(figures.summary);
  for (const FigureGroup& group : figures.instances) draw(group);
  draw(figures.sweeps);
  WriteOutputFile((folder / "end-results.csv").string(), EndResultsCsv(records), AtPath::Replace);
  WriteOutputFile((folder / "statistics.csv").string(), StatisticsCsv(analysis), AtPath::Replace);
  WriteOutputFile((folder / "comparison.csv").string(), ComparisonCsv(analysis), AtPath::Replace);
  WriteOutputFile((folder / "summary.csv").string(), SummaryCsv(analysis), AtPath::Replace);
  WriteOutputFile((folder / "tables.tex").string(), LatexTables(analysis), AtPath::Replace);
  const BestSchedules schedules = PlanBestSchedules(records, analysis, fs::is_directory(request.input));
  for (const BestSchedule& schedule : schedules.figures)
    WriteOutputFile((folder / "plots" / schedule.file).string(), schedule.svg, AtPath::Replace);
  WriteOutputFile((folder / "index.html").string(),
                  WithBestSchedules(ReportPage(analysis, figures, request.input), schedules),
                  AtPath::Replace);
}

}  // namespace

int RunReport(const ReportRequest& request, std::ostream& out, std::ostream& err) {
  // Both options are checked before any record is read, so a mistyped one is refused without going
  // through the input.
  const std::optional<TargetRule> target = ParseTargetRule(request.target);
  if (!target) {
    err << kPrefix << "--target must be ub, lb or a makespan from 0 to " << kMaxMakespan << ", not \""
        << request.target << "\"\n";
    return kRefused;
  }
  const std::optional<EffortAxis> axis = ParseEffortAxis(request.axis);
  if (!axis) {
    err << kPrefix << "--axis must be evaluations, generations or ms, not \"" << request.axis << "\"\n";
    return kRefused;
  }
  // Declared outside the try block because the analysis and the writing below still need it. The
  // analysis hands out RunRecord pointers for failed runs, so the records should stay in place
  // until the page is written.
  std::vector<RunRecord> records;
  try {
    records = LoadRunRecords(request.input, request.select);
  } catch (const RecordError& e) {
    err << kPrefix << e.what() << '\n';
    return kRefused;
  }
  const ExperimentAnalysis analysis = AnalyzeExperiment(records, *target, *axis);
  try {
    WriteReportFiles(records, analysis, request);
  } catch (const std::exception& e) {
    err << kPrefix << e.what() << '\n';
    return kOutputFailed;
  }
  // Printed after everything is written, for example "report of 20 runs (2 instances, 1 setup):
  // out/index.html".
  out << "report of " << Count(std::size_t(analysis.runs), "run") << " ("
      << Count(analysis.instances.size(), "instance") << ", " << Count(analysis.setups.size(), "setup")
      << "): " << (std::filesystem::path(request.out_dir) / "index.html").string() << '\n';
  return kDone;
}
