#include "batch/drawing/window_runs.h"

#include <signal.h>

#include <new>
#include <sstream>

#include "batch/posix/checked_output.h"
#include "batch/posix/signal_watch.h"
#include "batch/runs/batch_run.h"
#include "ga_loop/random_source.h"
#include "library/chart_names.h"
#include "main_window/parameter_fields.h"
#include "main_window/widget_roles.h"
#include "platform/exceptions.h"
#include "platform/exit_status.h"
#include "platform/message_box.h"

namespace {

// Records what the window shows in message boxes while it lives, and writes
// it at once to the error stream.
class MessageRecorder {
 public:
  explicit MessageRecorder(std::ostream& echo) {
    SetMessageBoxHook([this, &echo](const ShownMessage& message) {
      texts.push_back(message.Text);
      echo << message.Text << std::endl;
    });
  }
  ~MessageRecorder() { SetMessageBoxHook({}); }
  std::vector<std::string> texts;
};

// The prepared problem in the window's grid, as the window itself holds it:
// a benchmark chosen afresh (its runs then stop at its optimum), any other
// problem's cells written with no benchmark chosen.
void ShowInWindow(const RunRequest& run_request, const PreparedRun& prepared) {
  BenchmarkChoice().SetItemIndex(-1);
  if (run_request.source == ProblemSource::Benchmark) {
    BenchmarkChoice().SetItemIndex(run_request.benchmark);
  } else {
    TStringGrid& grid = ProblemGrid();
    grid.SetRowCount(prepared.cells.RowCount());
    grid.SetColCount(prepared.cells.ColCount());
    for (int j = 0; j < prepared.cells.RowCount(); ++j)
      for (int k = 0; k < prepared.cells.ColCount(); ++k) grid.SetCell(k, j, prepared.cells.Cell(k, j));
  }
  EnterParameterTexts(run_request.parameters);
}

// START pressed with the seed installed in place of the clock's, the run
// watched under the budgets, each generation shown on the charts. A message
// START shows goes to err at once (the window may end the program right
// after it, as for "Memory Allocation Error!"), and then RunFailure is
// raised. Memory exhausted in the run raises std::bad_alloc.
RunResult RunInWindow(const RunRequest& run_request, const RunProblem& problem, int run, int seed,
                      bool keep_generations, bool keep_schedule, std::ostream& err) {
  MessageRecorder recorder(err);
  RunWatch watch(run_request.budgets, {keep_generations, true});
  struct Installed {
    explicit Installed(GenerationObserver* observer) { SetGenerationObserver(observer); }
    ~Installed() {
      SetGenerationObserver(nullptr);
      SetFixedSeed(std::nullopt);
    }
  } installed(&watch);
  SetFixedSeed(seed);
  // START as a click runs it, but memory exhausted anywhere in the run goes
  // to the caller, which ends as the window ends without memory ("Memory
  // Allocation Error!"), where the click would show it in the error box.
  try {
    StartButton().OnClick(&StartButton());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  }
  if (!recorder.texts.empty()) throw RunFailure(recorder.texts.front());

  std::vector<std::string> log;
  for (int i = 0; i < ResultLog().Lines.Count(); ++i) log.push_back(ResultLog().Lines[i]);
  RunResult result = WatchedResult(run_request, run, RandomSeed, std::move(log), watch);
  if (keep_schedule) {
    // The run's best schedule: the best chromosome of the log, as the
    // engine decodes it (the charts show the last generation's best).
    std::vector<std::int32_t> chromosome;
    std::istringstream genes(result.log.at(7));
    for (std::string gene; std::getline(genes, gene, '.');) chromosome.push_back(std::stoi(gene));
    result.schedule = ScheduleOf(problem, ScheduleOfChromosome(problem, chromosome));
  }
  return result;
}

// The three charts as they are after the run, as BMP and PNG files named
// after the problem and the seed (ChartFileName), or in the formats and at
// the size of --chart-format and --chart-size, each replacing whatever is at
// its name, a link too. Raises Exception when a file cannot be created.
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

}  // namespace

int RunChartsWorker(const RunRequest& run_request, const WorkerSetup& setup, std::istream& commands,
                    std::ostream& records, std::ostream& err) {
  const PreparedRun prepared = PrepareRun(run_request);
  const RunProblem problem = CheckBeforeRuns(run_request, prepared);
  ShowInWindow(run_request, prepared);
  int run = 0, seed = 0;
  while (commands >> run >> seed) {
    const RunResult result =
        RunInWindow(run_request, problem, run, seed, setup.keep_generations, setup.keep_schedules, err);
    WriteWorkerMessage(records, result);
    if (FlushError(records) != 0) return kOutputFailed;  // the parent is gone
    // Ending signals wait until the files are whole.
    const sigset_t ending = EndingSignals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    try {
      SaveCharts(run_request, setup.problem_name, result.seed);
    } catch (const Exception& e) {
      err << "corvane-batch: --charts: " << e.Message() << std::endl;
      return kOutputFailed;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  return kDone;
}
