/*
 * Works the hidden window for a run: fills its grid and fields, makes START's checks, presses
 * START and reads the result back from the log and the convergence chart. The window tells its
 * troubles in message boxes, so a recorder hooks these, and recorded messages become a Refusal.
 * The state is the global Form1, hence the order PrepareWindow, CheckBeforeRuns, RunOnce,
 * SaveCharts.
 */
#include "batch/batch_run.h"

#include <algorithm>

#include "batch/instance_file.h"
#include "benchmarks/benchmark_instances.h"
#include "ga_loop/random_source.h"
#include "init/problem_file.h"
#include "main_window/benchmark_select.h"
#include "main_window/form1.h"
#include "main_window/parameter_checks.h"
#include "platform/message_box.h"
#include "platform/text_file.h"

namespace {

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
    // The hook holds this object's address, so the destructor has to remove it. It clears the hook
    // rather than restoring an earlier one, so recorders must not be nested.
    SetMessageBoxHook([this, echo](const ShownMessage& message) {
      texts.push_back(message.Text);
      if (echo) *echo << message.Text << std::endl;
    });
  }
  ~MessageRecorder() { SetMessageBoxHook({}); }
  std::vector<std::string> texts;
};

}  // namespace

Refusal::Refusal(std::vector<std::string> shown)
    : std::runtime_error(JoinMessages(shown)), messages(std::move(shown)) {}

void PrepareWindow(const BatchOptions& options) {
  MessageRecorder recorder;
  switch (options.source) {
    case ProblemSource::Benchmark:
      // Chosen afresh, so the grid holds it whatever was selected before.
      Form1->RadioGroup1->SetItemIndex(-1);
      Form1->RadioGroup1->SetItemIndex(options.benchmark);
      break;
    case ProblemSource::File: {
      TTextFile file;
      if (!file.Open(options.problem_path)) throw Refusal({"cannot open " + options.problem_path});
      const bool read = ReadProblemFile(file, *Form1->StringGrid2);
      // The reader has already told its reasons in message boxes, so the recorder holds them.
      if (!read) throw Refusal(recorder.texts);
      Form1->RadioGroup1->SetItemIndex(-1);
      break;
    }
    case ProblemSource::Instance: {
      // Read completely before the grid is touched: a file that raises ProblemFormatError leaves
      // the grid as it was.
      const LoadedProblem problem = ReadStandardInstance(options.problem_path);
      ShowProblemInGrid(problem.Instance());
      Form1->RadioGroup1->SetItemIndex(-1);
      break;
    }
    case ProblemSource::None:
      break;
  }
  EnterParameterTexts(options.parameters);
}

void CheckBeforeRuns() {
  MessageRecorder recorder;
  try {
    CheckParameters();
  } catch (const std::exception& e) {
    // Shown the way the window shows it, so that an exception counts as a message below.
    ShowException(e);
  }
  if (!recorder.texts.empty()) throw Refusal(recorder.texts);
}

RunResult RunOnce(const BatchOptions& options, int run, std::optional<int> seed, std::ostream& err) {
  MessageRecorder recorder(&err);
  SetFixedSeed(seed);
  Form1->Button1->Click();
  // Without this, a later run with no seed of its own would repeat this one.
  SetFixedSeed(std::nullopt);
  if (!recorder.texts.empty()) throw Refusal({});

  RunResult result;
  result.run = run;
  // Read back after the run, so that a seed from the clock is reported too.
  result.seed = RandomSeed;
  for (int i = 0; i < Form1->Memo1->Lines.Count(); ++i) result.log.push_back(Form1->Memo1->Lines[i]);
  // The run's best and the first generation that reached it, from the
  // convergence chart, which holds every generation's best and average.
  for (int g = 0; g < Form1->Series1->Count(); ++g)
    result.trace.push_back({g, int(Form1->Series1->Point(g).Y), Form1->Series2->Point(g).Y});
  // Of equal values min_element returns the first: bests of 60, 55, 55 give generation 1. An empty
  // trace leaves best and generation at 0.
  const auto best =
      std::min_element(result.trace.begin(), result.trace.end(),
                       [](const GenerationPoint& a, const GenerationPoint& b) { return a.best < b.best; });
  if (best != result.trace.end()) {
    result.best = best->best;
    result.generation = best->generation;
  }
  // The source is tested first because the index is -1 for other problems.
  result.optimum_reached = options.source == ProblemSource::Benchmark &&
                           result.best == kBenchmarkInstances[options.benchmark].Optimum;
  return result;
}

void SaveCharts(const std::string& folder, int seed) {
  // Folder "out" and seed 7 give out/7-convergence.bmp; running the same seed again uses the same
  // names.
  const std::string stem = folder + "/" + std::to_string(seed) + "-";
  const std::pair<TChart*, const char*> charts[] = {
      {Form1->Chart1, "convergence"}, {Form1->Chart2, "jobs"}, {Form1->Chart3, "machines"}};
  for (const auto& [chart, name] : charts) {
    chart->SaveBitmapFile(stem + name + ".bmp");
    chart->SavePngFile(stem + name + ".png");
  }
}
