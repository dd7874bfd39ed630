#include "batch/runs/batch_run.h"

#include <limits>
#include <new>
#include <string_view>

#include "batch/runs/instance_file.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "init/problem_file.h"
#include "library/bundled_instances.h"
#include "library/chart_names.h"
#include "library/standard_form.h"
#include "library/text_input.h"
#include "main_window/benchmark_select.h"
#include "main_window/parameter_checks.h"
#include "main_window/widget_roles.h"
#include "platform/message_box.h"
#include "platform/printable.h"
#include "platform/text_file.h"

namespace {

// The byte at which the window's text reader ends a file.
constexpr char kTextEndMark = 0x1A;

std::string JoinMessages(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
  return text;
}

// Records what the window shows in message boxes while it lives, and writes
// it at once to a stream when one is given.
class MessageRecorder {
 public:
  explicit MessageRecorder(std::ostream* echo = nullptr) {
    SetMessageBoxHook([this, echo](const ShownMessage& message) {
      texts.push_back(message.Text);
      if (echo) *echo << message.Text << std::endl;
    });
  }
  ~MessageRecorder() { SetMessageBoxHook({}); }
  std::vector<std::string> texts;
};

// The bytes of the problem data file up to the text's end mark, where the
// window's reader stops, read once within the bound of an --instance's file. Lines are only where
// the bytes are cut: the window's reader sees the same bytes, apart from a
// byte-order mark and a last line end, both outside any row.
std::string ProblemFileBytes(const std::string& path) {
  std::string bytes;
  const LineLimits limits{std::numeric_limits<std::size_t>::max(), kMaxStandardText};
  ReadFileLines(path, limits, [&](long long, std::string_view line) {
    const std::size_t end = line.find(kTextEndMark);
    bytes.append(line.substr(0, end));
    bytes += '\n';
    return end == std::string_view::npos;
  });
  // Only the end given to a last line that had none takes the bytes past
  // the bound; the window's reader needs none there, and the workers read
  // the bytes again within the same bound.
  if (bytes.size() > kMaxStandardText) bytes.pop_back();
  return bytes;
}

// Each field typed into is left as a user leaves it, in the fields' order:
// its exit check runs as the window runs it, a text that is not a number
// showing in the error box.
void LeaveTypedFields(const RunRequest& run_request) {
  const auto fields = ParameterFields();
  for (std::size_t i = 0; i < kParameterRows.size(); ++i) {
    const ParameterRow& row = kParameterRows[i];
    if (row.field < 0 || !run_request.typed[i]) continue;
    MessageRecorder recorder;
    TEdit* field = fields[std::size_t(row.field)];
    DispatchEvent(field->OnExit, field);
    if (!recorder.texts.empty()) throw Refusal(row.option, recorder.texts);
  }
}

std::vector<std::string> StartCheckMessages() {
  MessageRecorder recorder;
  try {
    CheckParameters();
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return recorder.texts;
}

}  // namespace

Refusal::Refusal(std::string concerned, std::vector<std::string> shown)
    : std::runtime_error(JoinMessages(shown)), option(std::move(concerned)), messages(std::move(shown)) {}

void WriteRefusal(std::ostream& err, const Refusal& refusal) {
  for (const std::string& message : refusal.messages)
    err << "corvane-batch: " << refusal.option << ": " << message << '\n';
}

MemoryFile ReadFileIntoGrid(const std::string& path) {
  MessageRecorder recorder;
  try {
    MemoryFile input(ProblemFileBytes(path));
    TTextFile file;
    if (!file.Open(input.Path())) throw Refusal("--file", {"cannot open " + Printable(path)});
    if (!ReadProblemFile(file, ProblemGrid())) throw Refusal("--file", recorder.texts);
    return input;
  } catch (const InputError& e) {
    throw Refusal("--file", {e.what()});
  }
}

std::optional<MemoryFile> PrepareWindow(const RunRequest& run_request, InstanceForm* form) {
  std::optional<MemoryFile> problem;
  switch (run_request.source) {
    case ProblemSource::Benchmark:
      // Chosen afresh, so the grid holds it whatever was selected before.
      BenchmarkChoice().SetItemIndex(-1);
      BenchmarkChoice().SetItemIndex(run_request.benchmark);
      break;
    case ProblemSource::File:
      problem = ReadFileIntoGrid(run_request.problem_path);
      BenchmarkChoice().SetItemIndex(-1);
      break;
    case ProblemSource::Instance: {
      LoadedProblem loaded;
      try {
        ChosenInstance chosen = ReadInstanceArgument(run_request.problem_path);
        loaded = std::move(chosen.problem);
        if (form) *form = chosen.form;
        problem.emplace(StandardFormText(loaded.Instance()));
      } catch (const std::runtime_error& e) {  // ProblemFormatError, InputError
        throw Refusal("--instance", {e.what()});
      }
      ShowProblemInGrid(loaded.Instance());
      BenchmarkChoice().SetItemIndex(-1);
      break;
    }
    case ProblemSource::None:
      break;
  }
  EnterParameterTexts(run_request.parameters);
  LeaveTypedFields(run_request);
  return problem;
}

void CheckBeforeRuns(const RunRequest& run_request) {
  const std::vector<std::string> shown = StartCheckMessages();
  if (shown.empty()) return;
  // Once every typed field has passed its exit check, START refuses either
  // the problem in the grid, which it checks first, or Tournament Size for
  // a tournament; the same checks with roulette selected tell which.
  if (run_request.parameters.Selection == kTournamentSelection) {
    SelectionChoice().SetItemIndex(kRouletteSelection);
    const bool problem_passes = StartCheckMessages().empty();
    SelectionChoice().SetItemIndex(kTournamentSelection);
    if (problem_passes) throw Refusal(kParameterRows[kTournamentOption].option, shown);
  }
  throw Refusal(ProblemOption(run_request.source), shown);
}

RunResult RunOnce(const RunRequest& run_request, const Budgets& budgets, int run, int seed,
                  bool keep_generations, std::ostream& err) {
  MessageRecorder recorder(&err);
  RunWatch watch(budgets, {keep_generations, !run_request.charts_dir.empty()});
  // The window's runs report to the installed observer while START runs.
  struct Installed {
    explicit Installed(GenerationObserver* observer) { SetGenerationObserver(observer); }
    ~Installed() { SetGenerationObserver(nullptr); }
  } installed(&watch);
  SetFixedSeed(seed);
  // START as a click runs it, but memory exhausted anywhere in the run goes
  // to the caller, which ends as the window ends without memory ("Memory
  // Allocation Error!"), where the click would show it in the error box.
  try {
    StartButton().OnClick(&StartButton());
  } catch (const std::bad_alloc&) {
    SetFixedSeed(std::nullopt);
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  }
  SetFixedSeed(std::nullopt);
  if (!recorder.texts.empty()) throw RunFailure(recorder.texts.front());

  RunResult result;
  result.run = run;
  result.seed = RandomSeed;
  for (int i = 0; i < ResultLog().Lines.Count(); ++i) result.log.push_back(ResultLog().Lines[i]);
  result.best = watch.Best();
  result.generation = watch.BestGeneration();
  result.trace = std::move(watch.Trace());
  result.watch = watch.Result();
  result.optimum_reached = run_request.source == ProblemSource::Benchmark &&
                           result.best == kBenchmarkInstances[run_request.benchmark].Optimum;
  return result;
}

std::vector<ScheduledOperation> RunSchedule() {
  return BestSchedule(ProblemGrid().RowCount(), ProblemGrid().ColCount());
}

void SaveCharts(const RunRequest& run_request, const std::string& problem, int seed) {
  const std::pair<TChart*, const char*> charts[] = {
      {&ConvergenceChart(), "convergence"}, {&JobChart(), "jobs"}, {&MachineChart(), "machines"}};
  const std::string folder = run_request.charts_dir + "/";
  for (const auto& [chart, name] : charts) {
    const int width = run_request.chart_size ? run_request.chart_size->width : chart->Width();
    const int height = run_request.chart_size ? run_request.chart_size->height : chart->Height();
    if (run_request.chart_formats.empty()) {
      chart->SaveBitmapFile(folder + ChartFileName(problem, seed, name, "bmp"), AtPath::Replace);
      const std::string png = folder + ChartFileName(problem, seed, name, "png");
      if (run_request.chart_size)
        chart->SaveChartFile(png, TChartFormat::Png, width, height, AtPath::Replace);
      else
        chart->SavePngFile(png, AtPath::Replace);
      continue;
    }
    for (const std::string& format : run_request.chart_formats) {
      const TChartFormat kind = format == "svg"   ? TChartFormat::Svg
                                : format == "pdf" ? TChartFormat::Pdf
                                                  : TChartFormat::Png;
      chart->SaveChartFile(folder + ChartFileName(problem, seed, name, format), kind, width, height,
                           AtPath::Replace);
    }
  }
}
