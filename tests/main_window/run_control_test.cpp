#include <pthread.h>
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cstdio>
#include <functional>

#include "ga_loop/random_source.h"
#include "init/job_color.h"
#include "main_window/benchmark_select.h"
#include "platform/clock.h"
#include "platform/exceptions.h"
#include "support/window_fixture.h"

namespace {

class RunControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetCalendarClock([this] { return clock_; });
  }
  void Start() { QTest::mouseClick(Form1->Button1->Widget(), Qt::LeftButton); }
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (int i = 0; i < Form1->Memo1->Lines.Count(); ++i) lines.push_back(Form1->Memo1->Lines[i]);
    return lines;
  }
  // Counts the paint events a widget receives while a run holds the thread.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      paints += event->type() == QEvent::Paint;
      return false;
    }
  };
  std::int64_t clock_ = kTestClock;
};

TEST_F(RunControlTest, StartWithoutAProblemOnlySaysSo) {
  Form1->PageControl2->SetActivePage(Form1->TabSheet4);
  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"問題が設定されていません"});
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_EQ(Form1->Memo1->Lines.Count(), 0);
  EXPECT_EQ(Form1->Series1->Count(), 0);
  EXPECT_EQ(Form1->PageControl2->ActivePage(), Form1->TabSheet4);
}

TEST_F(RunControlTest, ABenchmarkRunEndsAtTheOptimumWithTheFullReport) {
  QTest::mouseClick(Form1->RadioGroup1->ItemWidget(0), Qt::LeftButton, {}, QPoint(20, 8));
  PaintCounter chart_paints, counter_paints;
  Form1->Chart1->Widget()->installEventFilter(&chart_paints);
  Form1->Label8->Widget()->installEventFilter(&counter_paints);
  Start();
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 11u);
  const int found = Form1->Series1->Count() - 1;  // the generation that reached 55
  EXPECT_EQ(log[0], "第" + std::to_string(found) + "世代で最適解を得ました");
  EXPECT_EQ(log[1], "");
  EXPECT_EQ(log[2], "乱数シード=38339");
  EXPECT_EQ(log[3], "");
  EXPECT_EQ(log[4], "仕事数 = 6,機械数 = 6");
  EXPECT_EQ(log[5], "");
  EXPECT_EQ(log[6], "最良個体：");
  EXPECT_EQ(log[7].size(), 72u);  // 36 genes, each a digit and a point
  EXPECT_EQ(log[8], "(第" + std::to_string(found) + "世代)");
  EXPECT_EQ(log[9], "");
  EXPECT_EQ(log[10], "Job完了時刻(適合度) = 55");
  EXPECT_LT(found, 200);
  EXPECT_EQ(Form1->Series2->Count(), found + 1);
  EXPECT_EQ(Form1->Series5->Count(), found + 1);
  // Every generation was painted while the run held the thread.
  EXPECT_GE(chart_paints.paints, found + 1);
  EXPECT_GE(counter_paints.paints, found + 1);
  // Ready for the next START.
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_EQ(Form1->ProgressBar1->Position(), 0);
  EXPECT_EQ(Form1->ProgressBar1->Max(), 200);
  EXPECT_EQ(Form1->Label8->Caption(), "0");
  EXPECT_EQ(Form1->Label10->Caption(), "200");
  EXPECT_EQ(Form1->PageControl2->ActivePage(), Form1->TabSheet3);
  EXPECT_EQ(JspProblem, nullptr);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RunControlTest, TheGanttChartsShowEveryOperationInItsJobsColour) {
  Form1->RadioGroup1->SetItemIndex(0);
  Start();
  for (TGanttSeries* series : {Form1->Series3, Form1->Series4}) {
    ASSERT_EQ(series->Count(), 2 + 36);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(series->Bar(i).Start, 1);
      EXPECT_EQ(series->Bar(i).End, 1.0000001);
      EXPECT_EQ(series->Bar(i).Label, "");
      EXPECT_EQ(series->Bar(i).Color, clBtnFace);
    }
    EXPECT_EQ(series->Bar(0).Y, 0.5);
    EXPECT_EQ(series->Bar(1).Y, 6.5);
  }
  // The job chart: row j + 1 holds job j's six operations, back to back.
  double job_end[6] = {};
  for (int i = 2; i < 38; ++i) {
    const TGanttBar& bar = Form1->Series3->Bar(i);
    const int job = (i - 2) / 6;
    EXPECT_EQ(bar.Y, job + 1);
    EXPECT_EQ(bar.Label, "JNo" + std::to_string(job));
    EXPECT_EQ(bar.Color, JobColor(job));
    EXPECT_GE(bar.Start, job_end[job]);
    job_end[job] = bar.End;
  }
  EXPECT_EQ(*std::max_element(job_end, job_end + 6), 55);
  // The machine chart: row m + 1 holds machine m's six operations, each in
  // the colour of its job, so a job has one colour in both charts.
  std::vector<TColor> job_colours;
  for (int j = 0; j < 6; ++j) job_colours.push_back(JobColor(j));
  for (int i = 2; i < 38; ++i) {
    const TGanttBar& bar = Form1->Series4->Bar(i);
    EXPECT_EQ(bar.Y, (i - 2) / 6 + 1);
    EXPECT_EQ(bar.Label, "MNo" + std::to_string((i - 2) / 6));
    EXPECT_NE(std::find(job_colours.begin(), job_colours.end(), bar.Color), job_colours.end());
  }
}

TEST_F(RunControlTest, TheSameProblemWithoutTheBenchmarkSelectedRunsEveryGeneration) {
  Form1->RadioGroup1->SetItemIndex(0);
  Form1->RadioGroup1->SetItemIndex(-1);  // the grid stays; no optimum to stop at
  Form1->Edit2->SetText("40");
  Start();
  EXPECT_EQ(Log()[0], "指定世代を終了しました");
  EXPECT_EQ(Log()[4], "仕事数 = 6,機械数 = 6");
  EXPECT_EQ(Form1->Series1->Count(), 41);
  EXPECT_EQ(Form1->Label10->Caption(), "40");
  EXPECT_EQ(Form1->ProgressBar1->Max(), 40);
}

TEST_F(RunControlTest, TwoRunsInARowStartAfreshWithANewSeed) {
  SetBenchmark(1);
  Form1->Edit2->SetText("20");
  Start();
  const std::vector<std::string> first = Log();
  clock_ += 1;
  Start();
  const std::vector<std::string> second = Log();
  EXPECT_EQ(Form1->Series1->Count(), 21);
  EXPECT_EQ(Form1->Series3->Count(), 102);
  EXPECT_EQ(second.size(), first.size());
  EXPECT_NE(second[2], first[2]);  // another seed
  // The same second gives the same seed, and the same run.
  Start();
  EXPECT_EQ(Log(), second);
}

TEST_F(RunControlTest, EnterInAFieldStartsTheRunWithoutItsExitCheck) {
  SetBenchmark(0);
  Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  TEdit* field = Form1->Edit2;
  field->SetFocus();
  static_cast<QLineEdit*>(field->Widget())->selectAll();
  QTest::keyClicks(field->Widget(), "5");
  QTest::keyClick(field->Widget(), Qt::Key_Return);
  EXPECT_EQ(Form1->Series1->Count(), 6);
  EXPECT_EQ(Form1->Label10->Caption(), "5");
  EXPECT_TRUE(field->Focused());
  EXPECT_TRUE(messages_.empty());
}

// A run holds the window and reads no input. Clicks on the greyed START and
// an Enter made while it runs reach the window system's queue; none of them
// may start another run once this one is over.
TEST_F(RunControlTest, InputMadeDuringARunIsDroppedNotCarriedOutAfterIt) {
  int runs = 0;  // each run reads the clock once, for its seed
  SetCalendarClock([&] { return kTestClock + runs++; });
  SetBenchmark(1);
  Form1->RadioGroup1->SetItemIndex(-1);  // no optimum to stop at: every generation runs
  Form1->Edit1->SetText("4000");         // the largest population: a run of a second or two
  Form1->Edit2->SetText("150");
  QWidget* window = Form1->Widget();
  const QPointF on_start = Form1->Button1->Widget()->mapTo(window, Form1->Button1->Widget()->rect().center());
  const auto queue_click = [&] {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          window->windowHandle(),
          new QMouseEvent(type, on_start, window->mapToGlobal(on_start), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
  };
  // The counter is repainted once per generation while the run holds the
  // thread: the input is made then.
  struct DuringTheRun : QObject {
    std::function<void(int)> at_generation;
    int repaints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) at_generation(++repaints);
      return false;
    }
  } during;
  during.at_generation = [&](int generation) {
    if (generation == 20 || generation == 60) queue_click();
    if (generation == 100) {
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(window->windowHandle(),
                                    new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
    }
  };
  Form1->Label8->Widget()->installEventFilter(&during);
  Start();
  Form1->Label8->Widget()->removeEventFilter(&during);
  ASSERT_GE(during.repaints, 100);
  const std::vector<std::string> report = Log();
  QTest::qWait(50);  // the window reads its input again
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Log(), report);
  EXPECT_EQ(report[2], "乱数シード=38339");
  EXPECT_EQ(Form1->Series1->Count(), 151);
  EXPECT_TRUE(Form1->Button1->Enabled());
  // The window reads new input as before.
  Form1->Edit2->SetText("5");
  Start();
  EXPECT_EQ(runs, 2);
}

TEST_F(RunControlTest, AFailureWhileTheDisplayIsResetLeavesStartEnabled) {
  SetBenchmark(0);
  SetCalendarClock([]() -> std::int64_t { throw Exception("the clock cannot be read"); });
  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"the clock cannot be read."});
  ASSERT_TRUE(Form1->Button1->Enabled());
  EXPECT_EQ(JspProblem, nullptr);
  SetCalendarClock([] { return kTestClock; });
  Start();
  ASSERT_EQ(Log().size(), 11u);
  EXPECT_EQ(Log()[2], "乱数シード=38339");
}

TEST_F(RunControlTest, ABadFieldStopsStartBeforeAnythingChanges) {
  SetBenchmark(0);
  Form1->Memo1->Lines.Add("kept");
  Form1->Edit3->SetText("7");
  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"0≦CrossOver Rate≦1 にしてください"});
  EXPECT_EQ(Log(), std::vector<std::string>{"kept"});
  EXPECT_TRUE(Form1->Button1->Enabled());
  Form1->Edit3->SetText("x");
  messages_.clear();
  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"'x' は浮動小数点数ではありません."});
  EXPECT_EQ(Log(), std::vector<std::string>{"kept"});
}

TEST_F(RunControlTest, ATournamentSizeThatIsNotANumberEndsTheProgramOnceTheRunBegins) {
  SetBenchmark(0);
  Form1->Edit6->SetText("ten");  // not checked: "Roulette" is selected
  EXPECT_EXIT(
      {
        SetMessageBoxHook([](const ShownMessage& m) { std::fprintf(stderr, "[%s]\n", m.Text.c_str()); });
        Form1->Button1->Click();
      },
      ::testing::ExitedWithCode(255), "\\[Memory Allocation Error!\\]");
}

// Exhausted memory cannot be simulated under AddressSanitizer, which needs
// far more address space than a limit leaves.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(RunControlTest, NoMemoryForTheRunEndsTheProgramWithItsMessage) {
  SetBenchmark(0);
  EXPECT_EXIT(
      {
        SetMessageBoxHook([](const ShownMessage& m) { std::fprintf(stderr, "[%s]\n", m.Text.c_str()); });
        // Threads the painting starts get small stacks, so that they still fit
        // under the limit below (a thread that cannot start would leave the
        // painter waiting for it).
        pthread_attr_t small_stacks;
        pthread_attr_init(&small_stacks);
        pthread_attr_setstacksize(&small_stacks, 256u << 10);
        pthread_setattr_default_np(&small_stacks);
        // Room for what the program holds now, not for the GA's 120 MB.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::FILE* status = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (status && std::fscanf(status, "%lu", &pages) == 1) limit.rlim_cur = pages * 4096ul + (32ul << 20);
        if (status) std::fclose(status);
        setrlimit(RLIMIT_AS, &limit);
        Form1->Button1->Click();
      },
      ::testing::ExitedWithCode(255), "\\[Memory Allocation Error!\\]");
}
#endif

}  // namespace
