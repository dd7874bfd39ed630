/*
 * Draws one schedule out of a schedule file. The problem is read first, the file's schedules are
 * verified against it, one is chosen by its seed, and only a valid one is copied into the
 * ScheduleChart that DrawSchedule turns into a picture. A step that fails returns its status at
 * once, so the picture file is written only after the checks have passed.
 */
#include "batch/commands/gantt.h"

#include "batch/command_line/batch_options.h"
#include "batch/commands/verify.h"
#include "batch/experiment/experiment.h"
#include "batch/posix/checked_output.h"
#include "library/schedule_check.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"
#include "platform/vector_picture.h"

namespace {

constexpr const char* kPrefix = "corvane-batch: gantt: ";

// Names at most ten seeds, to keep the message short: for seeds 1 to 12 the list is "1, 2, 3, 4,
// 5, 6, 7, 8, 9, 10, ...".
std::string SeedList(const std::vector<CheckedSchedule>& schedules) {
  std::string list;
  for (std::size_t i = 0; i < schedules.size() && i < 10; ++i)
    list += (i ? ", " : "") + std::to_string(schedules[i].seed);
  return schedules.size() > 10 ? list + ", ..." : list;
}

// The file's bytes in the format its name ends in.
std::string Encode(const VectorPicture& picture, const std::string& out) {
  // The endings are matched in exact case, and a name that ends in neither of these two gets SVG.
  if (out.ends_with(".pdf")) return PicturePdf(picture);
  if (out.ends_with(".png")) return PicturePng(picture);
  return PictureSvg(picture);
}

}  // namespace

int RunGanttProgram(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  const GanttRequest& request = options.gantt;
  const std::optional<LoadedProblem> problem = ReadProblemToCheck(options, kPrefix, err);
  if (!problem) return kRefused;
  ScheduleVerdict verdict;
  try {
    verdict = VerifyAndKeepSchedules(request.schedule, problem->Instance());
  } catch (const InputError& e) {
    err << kPrefix << e.what() << '\n';
    return kRefused;
  }
  // An index into verdict.schedules and verdict.lines alike, so the two must keep the same order.
  // Without --seed it stays 0, since a file of several schedules is then refused.
  std::size_t chosen = 0;
  if (request.seed) {
    while (chosen < verdict.schedules.size() && verdict.schedules[chosen].seed != *request.seed) ++chosen;
    if (chosen == verdict.schedules.size()) {
      err << kPrefix << request.schedule << " holds no schedule of seed " << *request.seed << " (it holds "
          << SeedList(verdict.schedules) << ")\n";
      return kRefused;
    }
  } else if (verdict.schedules.size() > 1) {
    err << kPrefix << request.schedule << " holds the schedules of " << verdict.schedules.size() << " seeds ("
        << SeedList(verdict.schedules) << "); choose one with --seed N\n";
    return kRefused;
  }
  const CheckedSchedule& schedule = verdict.schedules[chosen];
  if (!schedule.valid) {
    err << kPrefix << request.schedule << ": " << verdict.lines[chosen] << '\n';
    return kScheduleInvalid;
  }

  ScheduleChart chart;
  const std::string name = options.source == ProblemSource::Benchmark
                               ? kBenchmarkInstances[options.benchmark].Name
                               : InstanceName({options.source, options.problem_path});
  chart.title = name + " (" + std::to_string(problem->jobs) + " jobs x " + std::to_string(problem->machines) +
                " machines), seed " + std::to_string(schedule.seed);
  // A valid schedule's numbers are those of the problem: its jobs,
  // operations and machines are ints, and its times fit 15 digits.
  for (const CheckedSchedule::Row& row : schedule.rows)
    chart.operations.push_back({int(row.job), int(row.operation), int(row.machine), row.start, row.end});
  chart.rows = request.rows;
  chart.critical_path = request.critical_path;
  // Without a size the chart keeps the width and height that ScheduleChart starts with.
  if (request.size) {
    chart.width = request.size->width;
    chart.height = request.size->height;
  }
  const ScheduleDrawing drawing = DrawSchedule(chart);
  try {
    // Encode has finished before WriteOutputFile is entered, so a picture that cannot be encoded
    // never reaches the output path.
    WriteOutputFile(request.out, Encode(drawing.picture, request.out));
  } catch (const OutputError& e) {
    return OutputFailureStatus(e, "gantt: --out", err);
  } catch (const std::exception& e) {  // a picture that could not be encoded
    err << kPrefix << "--out: " << e.what() << '\n';
    return kOutputFailed;
  }
  // Told after the write, so the caption is not printed for a picture that failed; a failed flush
  // then changes only the status.
  out << request.out << ": seed " << schedule.seed << ", " << drawing.caption << '\n';
  return FlushStandardOutput(out, err);
}
