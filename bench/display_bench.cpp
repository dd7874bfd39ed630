// What a person waits for: a whole run through START with the window shown
// on the offscreen platform, against the algorithm alone, and the cost of one
// repaint of the convergence chart as it fills up.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>

#include "bench/bench_problems.h"
#include "ga_loop/random_source.h"
#include "main_window/form1.h"
#include "platform/clock.h"

namespace {

// The window as a person sees it: shown, painted, on the "GA Results" page.
void ShowWindow() {
  Form1->Show();
  for (int i = 0; i < 50 && !Form1->Widget()->isVisible(); ++i) QApplication::processEvents();
  QApplication::processEvents();
}

// START on ft10 at the default parameters with Generation Size as given;
// the benchmark not selected, so every generation runs and is shown.
void BM_StartRun(benchmark::State& state) {
  ShowWindow();
  SetCalendarClock([] { return std::int64_t(1766400000); });
  LoadProblem("ft10");
  Form1->RadioGroup1->SetItemIndex(-1);
  Form1->Edit1->SetText("50");
  Form1->Edit2->SetText(std::to_string(state.range(0)));
  Form1->RadioGroup2->SetItemIndex(0);
  for (auto _ : state) {
    Form1->Button1->Click();
    state.PauseTiming();
    QApplication::processEvents();  // what the window does after the run
    state.ResumeTiming();
  }
  state.counters["per_generation_us"] =
      benchmark::Counter(double(state.range(0) + 1) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetCalendarClock({});
}

// The same generations without any display: breed, evaluate, statistics.
void BM_AlgorithmAlone(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RunObjects run("ft10", "50", 0);
    Form1->RadioGroup1->SetItemIndex(-1);
    JspProblem->ProblemNo = -1;
    state.ResumeTiming();
    TGaOperation& ga = *run.ga;
    ga.Statistics(0);
    for (int g = 1; g <= state.range(0); ++g) {
      ga.Reproduce();
      ga.Evaluate();
      ga.Statistics(g);
    }
  }
  state.counters["per_generation_us"] =
      benchmark::Counter(double(state.range(0) + 1) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One repaint of the convergence chart holding N points on each line.
void BM_ChartRepaint(benchmark::State& state) {
  ShowWindow();
  Form1->PageControl2->SetActivePage(Form1->TabSheet3);
  QApplication::processEvents();
  for (int s = 0; s < 3; ++s) Form1->Chart1->Series(s)->Clear();
  for (int g = 0; g < state.range(0); ++g) {
    const double best = 1200 - 200.0 * g / double(state.range(0));
    Form1->Chart1->Series(0)->AddPoint(g, best, std::to_string(g));
    Form1->Chart1->Series(1)->AddPoint(g, best + 80, std::to_string(g));
    Form1->Chart1->Series(2)->AddPoint(g, best - 20, std::to_string(g));
  }
  for (auto _ : state) Form1->Chart1->Refresh();
}

}  // namespace

BENCHMARK(BM_StartRun)->Arg(200)->Arg(2000)->ArgName("generations")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlgorithmAlone)->Arg(200)->Arg(2000)->ArgName("generations")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRepaint)->Arg(10)->Arg(200)->Arg(2000)->ArgName("points")->Unit(benchmark::kMicrosecond);
