/*
 * Checks a report request, loads its references and runs, analyses them and writes the report's
 * files. The option texts are parsed before any input is read, and the output folder is touched
 * only once the input is accepted and analysed. A refusal returns kRefused and an exception while
 * writing returns kOutputFailed, each with a message on err. The page is taken away before the
 * other files are written and put back as the last step.
 */
#include "analysis/report.h"

#include <filesystem>

#include "analysis/experiment_analysis.h"
#include "analysis/record_loader.h"
#include "analysis/reference_values.h"
#include "analysis/report_figures.h"
#include "analysis/report_page.h"
#include "analysis/report_schedule.h"
#include "analysis/report_tables.h"
#include "analysis/summary_tables.h"
#include "platform/exit_status.h"
#include "platform/number_text.h"
#include "platform/output_files.h"
#include "records/csv_text.h"

namespace {

constexpr const char* kPrefix = "corvane-batch report: ";

// Reports failure by throwing, which RunReport turns into the exit status. Files written before a
// failure stay in the folder, but once the earlier page is removed there is no index.html beside
// them.
void WriteReportFiles(const std::vector<RunRecord>& records, const ExperimentAnalysis& analysis,
                      const ReportRequest& request, const std::vector<FigureFormat>& formats) {
  namespace fs = std::filesystem;
  const fs::path folder(request.out_dir);
  std::error_code error;
  // The figures go into a folder of the report's own: a link at its name
  // is replaced by the folder.
  std::error_code absent;  // a folder that is not there yet has no link either
  // Removing a symbolic link deletes the link itself and leaves the folder it points to alone.
  // Without this, the figures would be written through the link into that other folder.
  if (fs::is_symlink(fs::symlink_status(folder / "plots", absent))) fs::remove(folder / "plots", error);
  // Also makes the output folder itself when it is missing; a folder that exists already is no
  // error. It is skipped after a failed removal, so that the error reported is still the
  // removal's.
  if (!error) fs::create_directories(folder / "plots", error);
  if (error)
    throw OutputError("cannot make the folder " + (folder / "plots").string() + ": " + error.message());
  // A page from an earlier report would show what this one overwrites; it
  // goes first and comes back only once everything it shows is written.
  fs::remove(folder / "index.html", error);
  if (error)
    throw OutputError("cannot remove the earlier " + (folder / "index.html").string() + ": " +
                      error.message());

  // Shared by the planned figures and the best schedules, so both are named alike: name
  // "1-ta01-final" in svg and png gives two files under plots/. Only the formats asked for are
  // looked at.
  const auto write_files = [&](const std::string& name, const EncodedPlot& files) {
    for (const FigureFormat format : formats) {
      const std::string& bytes = format == FigureFormat::Svg   ? files.svg
                                 : format == FigureFormat::Pdf ? files.pdf
                                                               : files.png;
      WriteOutputFile((folder / "plots" / (name + "." + FigureExtension(format))).string(), bytes,
                      AtPath::Replace);
    }
  };
  // Planned once and used twice, for drawing here and for the page at the end, so the page refers
  // to the names the files were written under.
  const ReportFigures figures = PlanFigures(analysis);
  const auto draw = [&](const FigureGroup& group) {
    // Each figure's encoded bytes are dropped before the next one is drawn, so the whole report's
    // images are never held in memory together.
    for (const Figure& figure : group.figures) write_files(figure.name, DrawFigure(figure, formats));
  };
  draw(figures.summary);
  for (const FigureGroup& group : figures.instances) draw(group);
  draw(figures.sweeps);
  WriteOutputFile((folder / "end-results.csv").string(), EndResultsCsv(records), AtPath::Replace);
  WriteOutputFile((folder / "statistics.csv").string(), StatisticsCsv(analysis), AtPath::Replace);
  WriteOutputFile((folder / "comparison.csv").string(), ComparisonCsv(analysis), AtPath::Replace);
  WriteOutputFile((folder / "summary.csv").string(), SummaryCsv(analysis), AtPath::Replace);
  if (analysis.summary.critical_difference)
    WriteOutputFile((folder / "posthoc.csv").string(), PosthocCsv(analysis), AtPath::Replace);
  if (!request.references.empty())
    WriteOutputFile((folder / "references.csv").string(), ReferencesCsv(analysis), AtPath::Replace);
  WriteOutputFile((folder / "tables.tex").string(), LatexTables(analysis), AtPath::Replace);
  // Tells a folder of records from a merged CSV, for the planning of the schedules as well as for
  // the page.
  const bool records_folder = fs::is_directory(request.input);
  const BestSchedules schedules = PlanBestSchedules(records, analysis, records_folder);
  for (const BestSchedule& schedule : schedules.figures)
    write_files(schedule.name, DrawFigure({schedule.name, schedule.caption, schedule.picture}, formats));
  // Has to stay the last write, after the schedules too, because the page shows their section.
  WriteOutputFile((folder / "index.html").string(),
                  ReportPage(analysis, figures, request.input, records_folder, formats,
                             BestSchedulesSection(schedules, formats)),
                  AtPath::Replace);
}

}  // namespace

int RunReport(const ReportRequest& request, std::ostream& out, std::ostream& err) {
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
  const std::optional<std::vector<FigureFormat>> formats = ParseFigureFormats(request.figure_formats);
  if (!formats) {
    err << kPrefix << "--figure-format must list svg, pdf and png, each once and comma-separated, not \""
        << request.figure_formats << "\"\n";
    return kRefused;
  }
  // A list may be well formed and still be refused here: "pdf" alone parses but leaves the page
  // nothing to show, while "pdf,png" passes.
  if (std::find(formats->begin(), formats->end(), FigureFormat::Svg) == formats->end() &&
      std::find(formats->begin(), formats->end(), FigureFormat::Png) == formats->end()) {
    err << kPrefix << "--figure-format needs svg or png too: the page shows them, not \""
        << request.figure_formats << "\"\n";
    return kRefused;
  }
  std::vector<ReferenceValue> references;
  std::vector<RunRecord> records;
  // The references are read first, so a bad references file is refused before the runs are loaded.
  // Both error types reach the one handler through their base class, and the message goes out
  // unchanged behind the prefix.
  try {
    if (!request.references.empty()) references = ReadReferenceFile(request.references);
    records = LoadRunRecords(request.input, request.select,
                             request.grown_folder ? Experiments::Grown : Experiments::One, request.problems);
  } catch (const std::runtime_error& e) {  // RecordError, ReferenceError
    err << kPrefix << e.what() << '\n';
    return kRefused;
  }
  // Only a warning: the report is still written and the exit status does not change.
  if (!FigureFontInstalled())
    err << kPrefix << "the font " << kFigureFontFamily << " is not installed (Debian: " << kFigureFontPackage
        << "); the figures are laid out in another, and their texts may not fit in a viewer that has it\n";
  // The optionals can be dereferenced because each empty one has returned above.
  const ExperimentAnalysis analysis = AnalyzeExperiment(records, *target, *axis, references);
  try {
    // The handler takes std::exception rather than OutputError alone, so that errors thrown by the
    // filesystem library also end as an output failure with a message.
    WriteReportFiles(records, analysis, request, *formats);
  } catch (const std::exception& e) {
    err << kPrefix << e.what() << '\n';
    return kOutputFailed;
  }
  out << "report of " << CountText(analysis.runs, "run", "runs") << " ("
      << CountText(std::int64_t(analysis.instances.size()), "instance", "instances") << ", "
      << CountText(std::int64_t(analysis.setups.size()), "setup", "setups")
      << "): " << (std::filesystem::path(request.out_dir) / "index.html").string() << '\n';
  return kDone;
}
