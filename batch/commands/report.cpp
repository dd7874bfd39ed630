/*
 * Passes the report request on to RunReport, and with an experiment file first gives it a filter
 * that keeps only the records of that experiment's runs and renumbers them.
 */
#include "batch/commands/report.h"

#include <filesystem>
#include <optional>

#include "batch/experiment/experiment_record.h"
#include "batch/experiment/experiment_runner.h"
#include "batch/posix/checked_output.h"
#include "platform/exit_status.h"

int RunReportProgram(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  ReportRequest request = options.report;
  std::optional<ExperimentPlan> plan;
  if (!options.experiment_file.empty()) {
    if (!std::filesystem::is_directory(request.input)) {
      err << "corvane-batch report: --experiment takes its runs from a folder of records; merge them with "
             "the experiment (corvane-batch merge) to make its CSV\n";
      return kRefused;
    }
    plan = PlanOfExperiment(options.experiment);
    // Holds plan by reference, so plan is declared outside this block to be alive still when
    // RunReport calls the filter.
    request.select = [&plan](RunRecord& record) {
      const std::optional<int> index = RunIndexOf(*plan, record);
      if (!index) return false;
      record.index = *index;
      record.experiment = plan->hash;
      return true;
    };
  }
  const int status = RunReport(request, out, err);
  const int flushed = FlushStandardOutput(out, err);
  // The report's own failure outranks a failed flush.
  return status != kDone ? status : flushed;
}
