/*
 * Draws one schedule of a CSV file as a Gantt chart and writes it as SVG, PDF or PNG. The command
 * object binds its options to text fields, turns those texts into a GanttRequest and hands that to
 * RunGantt, which reads the problem, checks the schedules, picks one, fills a ScheduleChart and
 * has it drawn, encoded and written. Run looks at nothing but the request, so Bind and then Read
 * must come before it. Mistakes on the command line leave Read as a UsageError, while what
 * RunGantt finds wrong becomes a line on the error stream and an exit status.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "analysis/schedule_chart.h"
#include "batch/command_line/experiment_options.h"
#include "batch/commands/drawing_commands.h"
#include "batch/commands/verify_command.h"
#include "batch/experiment/experiment.h"
#include "batch/posix/checked_output.h"
#include "batch/vocabulary/image_size.h"
#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "batch/vocabulary/word_lists.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "library/bundled_instances.h"
#include "library/schedule_check.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"
#include "platform/vector_picture.h"

namespace {

constexpr const char* kPrefix = "corvane-batch: gantt: ";

// The rows --by draws.
constexpr std::pair<const char*, ScheduleRows> kRowKinds[] = {
    {"job", ScheduleRows::Job}, {"machine", ScheduleRows::Machine}, {"both", ScheduleRows::Both}};

// What --colour-by makes the bars' colours tell.
constexpr std::pair<const char*, ScheduleColours> kColourKinds[] = {{"job", ScheduleColours::Job},
                                                                    {"machine", ScheduleColours::Machine}};

// The names in the table's order. ChoiceOption gets them as an option's words and KindNamed lists
// them in its error, so a row added to a table reaches both; the usage text in HelpText spells the
// choices out by hand and has to be changed with it.
template <typename Kind, std::size_t N>
std::vector<std::string> KindNames(const std::pair<const char*, Kind> (&kinds)[N]) {
  std::vector<std::string> names;
  for (const auto& [name, kind] : kinds) names.emplace_back(name);
  return names;
}

// The kind the option's text names; else a UsageError naming the choices.
template <typename Kind, std::size_t N>
Kind KindNamed(const OptionTexts& option, const std::pair<const char*, Kind> (&kinds)[N]) {
  // The whole text must match, case included: "machine" is found, "Machine" and "mach" fall
  // through to the error.
  for (const auto& [name, kind] : kinds)
    if (option.Text() == name) return kind;
  throw UsageError(option.Name() + " is " + Alternatives(KindNames(kinds)) + ", not '" + option.Text() + "'");
}

// The three endings also stand in Read, which refuses others, and in Encode, which picks the
// format by them; a new format has to be added in each place.
const OptionEntry kOut = {
    .name = "--out",
    .value = "FILE",
    .completion = Completion::File,
    .help = "the picture: FILE.svg, FILE.pdf or FILE.png, its ending chooses the format"};
const OptionEntry kSeed = {.name = "--seed",
                           .value = "N",
                           .help = "the seed whose schedule is drawn (needed when the file holds several)"};
// Without this option RunGantt leaves the width and height that ScheduleChart starts with, and
// SizeRefusal is not asked.
const OptionEntry kSize = {.name = "--size",
                           .value = "WxH",
                           .help =
                               "the picture's size in pixels (a PDF page of W x H points); default 1000 wide "
                               "and 20 pixels a row"};
// Built at start-up, when kRowKinds is ready: a constexpr table is initialised before any code
// runs.
const OptionEntry kBy = ChoiceOption(
    {.name = "--by", .help = "the rows: by machine (default), by job, or both charts one above the other"},
    KindNames(kRowKinds));
const OptionEntry kColourBy = ChoiceOption(
    {.name = "--colour-by",
     .help = "what the bars' colours tell; by default the job on the chart by machine and the machine on the "
             "chart by job"},
    KindNames(kColourKinds));
const OptionEntry kCriticalPath = {
    .name = "--critical-path",
    .help =
        "mark one critical path: a chain of operations, each starting when its predecessor on its job or its "
        "machine ends, from time 0 to the makespan, in bold outlines joined by lines; the caption gives its "
        "length (the makespan) and its number of operations"};

// The text is returned with the {options} marker still in it, so an edit must keep the marker. The
// exit statuses listed have to agree with what RunGantt returns.
std::string HelpText() {
  return R"(corvane-batch gantt: draws a schedule as a Gantt chart.

Usage: corvane-batch gantt PROBLEM SCHEDULE.csv --out FILE [--seed N] [--size WxH]
                           [--by job|machine|both] [--colour-by job|machine]
                           [--critical-path]
       PROBLEM: --instance NAME or PATH, --file PATH or --benchmark NAME

Reads a schedule file as --schedule writes it, makes the checks verify
makes, and draws the schedule: a bar per operation on the row of its machine
or job, coloured by what its row does not tell (on the chart by machine its
job, on the chart by job its machine) in colours made to be told apart, a
legend of the colours and the time axis. In SVG each bar carries a title
(job, operation, machine, start, end, duration) that a browser shows on
hover; SVG and PDF keep text as text. A --size too small to hold the
chart's title, its rows, its time axis and its legend is refused, naming the
smallest that does. Prints the file's name and the chart's caption.
{options}
Example:
  corvane-batch --benchmark ft06 --seed 1234 --schedule ft06.csv
  corvane-batch gantt --benchmark ft06 ft06.csv --out ft06.svg --critical-path

Exit status:
  0       the picture is written
  1       the picture or standard output could not be written
  2       the problem, the file or the seed refused, a --size that cannot
          hold the chart, or a bad command line
  4       the schedule is not valid (verify's message says why)
)";
}

// What Read makes of the option texts and RunGantt works from. The optionals keep "not given"
// apart from every given value, so seed 0 is a real choice.
struct GanttRequest {
  ExperimentInstance problem;
  std::string schedule;     // a CSV as --schedule writes it
  std::string out;          // ends in .svg, .pdf or .png
  std::optional<int> seed;  // which of the file's schedules; none: its only one
  std::optional<ImageSize> size;
  ScheduleRows rows = ScheduleRows::Machine;
  // This default has no word in kColourKinds, so it is reached only by leaving --colour-by out.
  ScheduleColours colours = ScheduleColours::ByOtherThanRow;
  bool critical_path = false;
};

// At most ten seeds, in the order of the schedules, which keeps an error line short: twelve
// schedules give ten seeds and then ", ...", exactly ten give no dots.
std::string SeedList(const std::vector<CheckedSchedule>& schedules) {
  std::string list;
  for (std::size_t i = 0; i < schedules.size() && i < 10; ++i)
    list += (i ? ", " : "") + std::to_string(schedules[i].seed);
  return schedules.size() > 10 ? list + ", ..." : list;
}

// Why the chart's size cannot hold it whole, naming the least that does
// (at its width, when that is wide enough); none when it holds it.
std::optional<std::string> SizeRefusal(const ScheduleChart& chart, const LoadedProblem& problem) {
  // The chart is passed whole, its width included, so the caller has to fill it before asking.
  const ScheduleSize least = SmallestScheduleSize(chart);
  const bool wide_enough = chart.width >= least.width;
  if (wide_enough && chart.height >= least.height) return std::nullopt;
  const std::string jobs = std::to_string(problem.jobs) + " jobs",
                    machines = std::to_string(problem.machines) + " machines";
  // For 6 jobs and 5 machines this reads "5 machines", "6 jobs" or "6 jobs and 5 machines".
  const std::string rows = chart.rows == ScheduleRows::Machine ? machines
                           : chart.rows == ScheduleRows::Job   ? jobs
                                                               : jobs + " and " + machines;
  const std::string parts =
      chart.rows == ScheduleRows::Both ? "their time axes and legends" : "its time axis and legend";
  // A width that is enough is kept and only the height changes. If the least is 400x300, a chart
  // of 500x200 is told 500x300, and one of 300x500 is told 400x300.
  const int width = wide_enough ? chart.width : least.width;
  const std::string named = std::to_string(width) + "x" + std::to_string(least.height);
  std::string refusal = "--size " + std::to_string(chart.width) + "x" + std::to_string(chart.height) +
                        " cannot hold the chart's title, a row for each of its " + rows + ", " + parts + "; ";
  return refusal + (wide_enough ? "at that width the least that does is " : "the smallest that does is ") +
         named;
}

// The file's bytes in the format its name ends in.
std::string Encode(const VectorPicture& picture, const std::string& out) {
  // Any other ending becomes SVG, which holds because Read lets only the three endings through.
  if (out.ends_with(".pdf")) return PicturePdf(picture);
  if (out.ends_with(".png")) return PicturePng(picture);
  return PictureSvg(picture);
}

// Reads the problem as verify does (and --benchmark), checks the file's
// schedules, and draws the chosen one. Returns kDone when drawn, kRefused for
// a problem, file or seed refused, kScheduleInvalid (with verify's line on
// err) for a schedule that is not valid, kOutputFailed when the file cannot
// be written. Prints the chart's caption on out.
int RunGantt(const GanttRequest& request, std::ostream& out, std::ostream& err) {
  const std::optional<LoadedProblem> problem = ReadProblemToCheck(request.problem, kPrefix, err);
  if (!problem) return kRefused;
  ScheduleVerdict verdict;
  try {
    // An InputError means the file could not be taken at all. A schedule that breaks the rules
    // does not end here: it comes back in the verdict, marked as not valid.
    verdict = VerifyAndKeepSchedules(request.schedule, problem->Instance());
  } catch (const InputError& e) {
    err << kPrefix << e.what() << '\n';
    return kRefused;
  }
  // Indexes both verdict.schedules and verdict.lines, which therefore have to run in the same
  // order. It stays 0 when no seed is asked for; a search that reaches the size has found no
  // match.
  std::size_t chosen = 0;
  if (request.seed) {
    while (chosen < verdict.schedules.size() && verdict.schedules[chosen].seed != *request.seed) ++chosen;
    if (chosen == verdict.schedules.size()) {
      err << kPrefix << request.schedule << " holds no schedule of seed " << *request.seed << " (it holds "
          << SeedList(verdict.schedules) << ")\n";
      return kRefused;
    }
  } else if (verdict.schedules.size() > 1) {
    // Drawing the first of several would give a picture of a seed nobody chose, so the user is
    // shown the seeds and has to name one.
    err << kPrefix << request.schedule << " holds the schedules of " << verdict.schedules.size() << " seeds ("
        << SeedList(verdict.schedules) << "); choose one with --seed N\n";
    return kRefused;
  }
  const CheckedSchedule& schedule = verdict.schedules[chosen];
  // Only the chosen schedule has to be valid; a bad one of another seed in the same file does not
  // stop the drawing.
  if (!schedule.valid) {
    err << kPrefix << request.schedule << ": " << verdict.lines[chosen] << '\n';
    return kScheduleInvalid;
  }

  ScheduleChart chart;
  const std::string name = InstanceName(request.problem);
  // A name of ft06 with 6 jobs, 6 machines and seed 1234 gives "ft06 (6 jobs x 6 machines), seed
  // 1234".
  chart.title = name + " (" + std::to_string(problem->jobs) + " jobs x " + std::to_string(problem->machines) +
                " machines), seed " + std::to_string(schedule.seed);
  // A valid schedule's numbers are those of the problem: its jobs,
  // operations and machines are ints, and its times fit 15 digits.
  for (const CheckedSchedule::Row& row : schedule.rows)
    chart.operations.push_back({int(row.job), int(row.operation), int(row.machine), row.start, row.end});
  // Set before the size is judged, since SizeRefusal words its message by the rows and measures
  // the chart as it stands.
  chart.rows = request.rows;
  chart.colours = request.colours;
  chart.critical_path = request.critical_path;
  // Judged before anything is drawn or written, so a refused size leaves a file already at --out
  // as it was.
  if (request.size) {
    chart.width = request.size->width;
    chart.height = request.size->height;
    if (const std::optional<std::string> refusal = SizeRefusal(chart, *problem)) {
      err << kPrefix << *refusal << '\n';
      return kRefused;
    }
  }
  const ScheduleDrawing drawing = DrawSchedule(chart);
  try {
    // Encode is an argument, so it finishes before WriteOutputFile starts: a picture that cannot
    // be encoded never reaches the file.
    WriteOutputFile(request.out, Encode(drawing.picture, request.out));
  } catch (const OutputError& e) {
    return OutputFailureStatus(e, "gantt: --out", err);
  } catch (const std::exception& e) {  // a picture that could not be encoded
    err << kPrefix << "--out: " << e.what() << '\n';
    return kOutputFailed;
  }
  // Printed only once the file is written. The flush then decides the status, so the command can
  // still fail on standard output with the picture in place.
  out << request.out << ": seed " << schedule.seed << ", " << drawing.caption << '\n';
  return FlushStandardOutput(out, err);
}

// gantt PROBLEM SCHEDULE.csv --out FILE [...]
class GanttCommand final : public Command {
 public:
  // Ties each option to a field of this object, which Read looks at once the command line has been
  // taken in. Words that belong to no option gather in input_.
  void Bind(CommandOptions& options) override {
    options.Words("input", Completion::File, input_);
    options.Value(ProblemOptionEntry(ProblemSource::Benchmark), benchmark_);
    options.Value(ProblemOptionEntry(ProblemSource::File), file_);
    options.Value(ProblemOptionEntry(ProblemSource::Instance), instance_);
    options.Help();
    options.Value(kOut, out_);
    options.Value(kSeed, seed_);
    options.Value(kSize, size_);
    options.Value(kBy, by_);
    options.Value(kColourBy, colour_by_);
    // There is no text to convert here, so the flag goes straight into the request and Read leaves
    // it alone.
    options.Flag(kCriticalPath, request_.critical_path);
  }

  // Throws at the first mistake, so the order of the checks decides which message a line with
  // several gets: the schedule file, the problem, the picture's file, then the seed, size, rows
  // and colours.
  void Read() override {
    if (input_.size() != 1)
      throw UsageError("gantt: give one schedule file (seed,job,operation,machine,start,end)");
    request_.schedule = input_.front();
    // Counts every use of the three options together: --file given twice is 2, and so is --file
    // with --instance. The request holds the last one seen, which is the right one only when the
    // count is 1.
    int problems = 0;
    // The pairs hold addresses, so no texts are copied; the first spells out std::pair so that the
    // list's type can be deduced.
    for (const auto& [source, texts] : {std::pair{ProblemSource::Instance, &instance_},
                                        {ProblemSource::File, &file_},
                                        {ProblemSource::Benchmark, &benchmark_}})
      for (const std::string& text : texts->All()) {
        ++problems;
        // The title names a bundled instance as listed.
        request_.problem = {source, source == ProblemSource::Instance ? ListedInstanceName(text) : text};
      }
    if (problems != 1)
      throw UsageError("gantt: give the problem once: --instance NAME|PATH, --file PATH or --benchmark NAME");
    // Called for its check of the name alone: the result is dropped and the request keeps the
    // text.
    if (request_.problem.source == ProblemSource::Benchmark)
      BenchmarkNamed(request_.problem.text, ProblemOption(ProblemSource::Benchmark));
    if (!out_.Given())
      throw UsageError("gantt: give the picture's file: --out FILE.svg, FILE.pdf or FILE.png");
    const std::string& out = out_.Text();
    // Case counts, so "chart.SVG" is refused.
    if (!out.ends_with(".svg") && !out.ends_with(".pdf") && !out.ends_with(".png"))
      throw UsageError(out_.Name() + " must name a .svg, .pdf or .png file, not '" + out + "'");
    request_.out = out;
    // The seeds run from 0, so the last of kSeedCount seeds is kSeedCount - 1.
    if (seed_.Given()) request_.seed = int(WholeNumber(seed_.Name(), seed_.Text(), 0, kSeedCount - 1));
    if (size_.Given()) {
      // A text that is no size gives an empty result, not an exception, so the message with both
      // limits is made here.
      request_.size = ParseImageSize(size_.Text());
      if (!request_.size)
        throw UsageError(size_.Name() + " is WIDTHxHEIGHT in pixels, each " + std::to_string(kMinImageSide) +
                         " to " + std::to_string(kMaxImageSide) + ", not '" + size_.Text() + "'");
    }
    // Without the option the default in GanttRequest stands.
    if (by_.Given()) request_.rows = KindNamed(by_, kRowKinds);
    if (colour_by_.Given()) request_.colours = KindNamed(colour_by_, kColourKinds);
  }

  int Run(std::ostream& out, std::ostream& err) const override { return RunGantt(request_, out, err); }
  std::string_view Name() const override { return kGanttCommand.name; }

 private:
  std::vector<std::string> input_;
  OptionTexts benchmark_, file_, instance_;
  OptionTexts out_, seed_, size_, by_, colour_by_;
  GanttRequest request_;
};

}  // namespace

// The way in to GanttCommand, which the unnamed namespace hides. HelpText is passed uncalled, and
// each call of the lambda makes a new command, so no option texts carry over.
const CommandEntry kGanttCommand = {
    kGanttWords.name,
    kGanttWords.summary,
    kGanttWords.synopsis,
    true,
    HelpText,
    []() -> std::unique_ptr<Command> { return std::make_unique<GanttCommand>(); }};
