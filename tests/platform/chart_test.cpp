/*
 * Drives TChart from outside and checks what it shows on the QCustomPlot widget beneath. Series
 * attach themselves to the chart on construction; points or bars added to them reach the axes,
 * labels and picture only with the next Refresh or run of the event loop, so the tests add data,
 * refresh and then read. Pixel distances and font metrics come from the live plot rather than from
 * fixed numbers. The mouse tests build on the same fixture with a filled, shown chart whose ranges
 * are known beforehand.
 */
#include "platform/chart.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/exceptions.h"
#include "platform/form.h"
#include "platform/gantt_plottable.h"
#include "platform/menus.h"

namespace {

constexpr int kWidth = 297;
constexpr int kHeight = 209;

// Puts one chart on a form of its own. The chart is handed to form_ as its owner and is not
// deleted here, so form_ has to outlive the use of chart_. The form stays hidden until a test
// calls Show.
class ChartTest : public ::testing::Test {
 protected:
  ChartTest() {
    form_.SetWindowBounds(0, 0, 400, 300);
    chart_ = new TChart(&form_);
    chart_->SetBounds(10, 10, kWidth, kHeight);
    TFont font;
    font.Name = "ＭＳ Ｐ明朝";
    font.Height = 12;
    chart_->SetAxisFont(font);
  }

  QCustomPlot* Plot() const { return static_cast<QCustomPlot*>(chart_->Widget()); }
  void Show() {
    form_.Show();
    chart_->Refresh();
  }
  // Picture of the chart as exported, read back from the BMP file.
  QImage SavedPicture() {
    const QString name = dir_.filePath("picture.bmp");
    chart_->SaveBitmapFile(name.toStdString());
    return QImage(name, "BMP");
  }

  QTemporaryDir dir_;
  TForm form_;
  TChart* chart_;
};

// Looks for an exact match, so the blended shades at the edge of a smoothed line do not count, and
// stops at the first hit. A null image has no pixels and gives false.
bool HasColor(const QImage& image, QColor color) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == color) return true;
    }
  }
  return false;
}

// Builds the value from the highest byte down: 29 01 00 00 in hex gives 0, 0, 1 and then 1 x 256 +
// 41 = 297. The cast to an unsigned byte keeps bytes from 0x80 up from being sign-extended. The
// caller makes sure that offset + 3 lies inside the array.
std::uint32_t LittleEndianAt(const QByteArray& bytes, int offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::uint8_t(bytes[offset + i]);
  return value;
}

// ---- series

TEST_F(ChartTest, ListsItsSeriesInCreationOrderAndDeletesThem) {
  auto* first = new TFastLineSeries(chart_);
  auto* second = new TGanttSeries(chart_);
  auto* third = new TLineSeries(chart_);
  EXPECT_EQ(chart_->SeriesCount(), 3);
  EXPECT_EQ(chart_->Series(0), first);
  EXPECT_EQ(chart_->Series(1), second);
  EXPECT_EQ(chart_->Series(2), third);
  EXPECT_EQ(chart_->Series(3), nullptr);
  EXPECT_EQ(chart_->Series(-1), nullptr);
  EXPECT_EQ(first->ParentChart(), chart_);
  EXPECT_EQ(second->Owner(), chart_);
  EXPECT_EQ(Plot()->plottableCount(), 3);

  // Deleting a series must take it off the chart's list and out of the plot as well, so third
  // moves from index 2 to 1.
  delete static_cast<TComponent*>(second);
  EXPECT_EQ(chart_->SeriesCount(), 2);
  EXPECT_EQ(chart_->Series(1), third);
  EXPECT_EQ(Plot()->plottableCount(), 2);
}

TEST_F(ChartTest, KeepsPointsInAscendingXOrder) {
  auto* series = new TFastLineSeries(chart_);
  series->AddPoint(1, 10, "a");
  // Added ahead of x = 2 but stored behind it. The two points at x = 3 keep the order they were
  // added in, so c stays before d.
  series->AddPoint(3, 30, "c", clBlue);
  series->AddPoint(2, 20, "b");
  series->AddPoint(3, 31, "d");
  ASSERT_EQ(series->Count(), 4);
  const char* labels[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(series->Point(i).Label, labels[i]);
  EXPECT_EQ(series->Point(1).Y, 20);
  EXPECT_EQ(series->Point(2).Color, clBlue);
  EXPECT_EQ(series->Point(0).Color, clTeeColor);
  series->Clear();
  EXPECT_EQ(series->Count(), 0);
}

TEST_F(ChartTest, KeepsGanttBarsAsAdded) {
  auto* series = new TGanttSeries(chart_);
  // Starts later than the next bar yet stays first: bars are not sorted as points are.
  series->AddGanttBar(5, 9, 2, "M2", clRed);
  series->AddGanttBar(0, 4, 1, "M1", clBlue);
  ASSERT_EQ(series->Count(), 2);
  EXPECT_EQ(series->Bar(0).Start, 5);
  EXPECT_EQ(series->Bar(1).Label, "M1");
  EXPECT_EQ(series->Bar(1).Color, clBlue);
  series->Clear();
  EXPECT_EQ(series->Count(), 0);
}

TEST(ChartLifetime, SeriesGoSafelyWithTheFormOrTheChart) {
  {
    // Leaving the block destroys the form while the chart and its series still exist, so the whole
    // chain has to be released from the top.
    TForm form;
    auto* chart = new TChart(&form);
    auto* line = new TFastLineSeries(chart);
    line->AddPoint(1, 2, "1");
    (new TGanttSeries(chart))->AddGanttBar(0, 1, 1, "M1", clRed);
    chart->Refresh();
  }
  TForm form;
  auto* chart = new TChart(&form);
  new TLineSeries(chart);
  new TGanttSeries(chart);
  // The chart goes before its form here, so it has to leave the form's list of controls; an entry
  // left behind would point to a deleted object.
  delete chart;
  EXPECT_TRUE(form.Controls().empty());
}

// ---- automatic axes

TEST_F(ChartTest, AxesSpanEverySeriesIncludingOnesWithTheLineHidden) {
  auto* best = new TFastLineSeries(chart_);
  auto* lower = new TFastLineSeries(chart_);
  lower->SetLineVisible(false);
  for (int generation = 1; generation <= 100; ++generation) {
    const double value = 70 - 15.0 * generation / 100;  // 69.85 .. 55
    best->AddPoint(generation, value, std::to_string(generation));
    // The hidden series alone supplies the low and the far end: its lowest value is 55 - 20 = 35
    // and its last x is 100 + 20 = 120. Skipping it would leave the axes short of both.
    lower->AddPoint(generation + 20, value - 20, std::to_string(generation + 20));
  }
  chart_->Refresh();
  EXPECT_LE(chart_->LeftAxisRange().Min, 35);
  EXPECT_GE(chart_->LeftAxisRange().Max, 69.85);
  EXPECT_LE(chart_->BottomAxisRange().Min, 1);
  EXPECT_GE(chart_->BottomAxisRange().Max, 120);
}

TEST_F(ChartTest, GanttAxesFitTheBarsWithMarginsForTheirHeight) {
  auto* series = new TGanttSeries(chart_);
  for (int row = 1; row <= 6; ++row) series->AddGanttBar(row * 2, 50 + row * 5, row, "M", clRed);
  chart_->Refresh();
  const TAxisRange bottom = chart_->BottomAxisRange();
  const TAxisRange left = chart_->LeftAxisRange();
  EXPECT_LE(bottom.Min, 2);
  EXPECT_GE(bottom.Max, 80);
  // Row 1's bar reaches down to 1 - h/2 and row 6's up to 6 + h/2.
  EXPECT_LT(left.Min, 0.75);
  // The margin must hold half a bar yet stay below a full row, hence the limits of 0 and 7 around
  // rows 1 to 6.
  EXPECT_GT(left.Min, 0);
  EXPECT_GT(left.Max, 6.25);
  EXPECT_LT(left.Max, 7);
}

TEST_F(ChartTest, AxesStayValidWithoutDataOrWithASingleValue) {
  auto* series = new TFastLineSeries(chart_);
  // QCustomPlot needs a range with some width, so the chart has to supply one without any points,
  // and has to widen the single point at 5, 60 on both sides.
  chart_->Refresh();
  EXPECT_LT(chart_->BottomAxisRange().Min, chart_->BottomAxisRange().Max);
  EXPECT_LT(chart_->LeftAxisRange().Min, chart_->LeftAxisRange().Max);
  series->AddPoint(5, 60, "5");
  chart_->Refresh();
  EXPECT_LT(chart_->BottomAxisRange().Min, 5);
  EXPECT_GT(chart_->BottomAxisRange().Max, 5);
  EXPECT_LT(chart_->LeftAxisRange().Min, 60);
  EXPECT_GT(chart_->LeftAxisRange().Max, 60);
}

// Adding data paints nothing by itself; Refresh paints at once, without the
// event loop, and otherwise the data shows when the event loop runs again.
TEST_F(ChartTest, NewDataShowsAtTheNextRefreshOrWhenTheEventLoopRuns) {
  auto* series = new TFastLineSeries(chart_);
  series->AddPoint(0, 0, "0");
  series->AddPoint(10, 10, "10");
  Show();
  int paints = 0;
  // Counts the paint events sent to the chart. Returning false passes them on, so the chart still
  // paints itself.
  struct PaintCounter : QObject {
    int* paints;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*paints;
      return false;
    }
  } counter;
  counter.paints = &paints;
  // Clears the paints still pending from Show before counting begins, so the count of 0 below is
  // meaningful.
  QCoreApplication::processEvents();
  chart_->Widget()->installEventFilter(&counter);

  series->AddPoint(20, 30, "20");
  EXPECT_EQ(paints, 0);
  // The axis still ends at the old last point, because the ranges are worked out with the repaint,
  // not when a point is added.
  EXPECT_EQ(chart_->BottomAxisRange().Max, 10);
  chart_->Refresh();  // no event processing: it paints by itself
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(chart_->BottomAxisRange().Max, 20);

  series->AddPoint(40, 30, "40");
  EXPECT_EQ(chart_->BottomAxisRange().Max, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(chart_->BottomAxisRange().Max, 40);
  EXPECT_GE(paints, 2);
  chart_->Widget()->removeEventFilter(&counter);
}

// ---- axis labels

TEST_F(ChartTest, PointLabelsBecomeAxisLabelsAndEmptyOnesAreLeftOut) {
  const struct {
    std::vector<std::string> labels;
    std::vector<std::string> shown;
  } cases[] = {
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"", "x", ""}, {"x"}},
      {{"1", "", "3", ""}, {"1", "3"}},
  };
  auto* series = new TFastLineSeries(chart_);
  auto* twin = new TFastLineSeries(chart_);  // same x and labels: each label once
  for (const auto& c : cases) {
    series->Clear();
    twin->Clear();
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      series->AddPoint(double(i), double(i), c.labels[i]);
      twin->AddPoint(double(i), 2.0 * double(i), c.labels[i]);
    }
    chart_->Refresh();
    EXPECT_EQ(chart_->BottomAxisLabels(), c.shown) << c.labels.size();
    EXPECT_EQ(Plot()->xAxis->tickVector().size(), qsizetype(c.shown.size()));
  }
}

TEST_F(ChartTest, AxisWithoutLabelsShowsNumbers) {
  auto* series = new TFastLineSeries(chart_);
  for (int i = 0; i <= 10; ++i) series->AddPoint(i * 10, i, "");
  chart_->Refresh();
  const auto labels = chart_->BottomAxisLabels();
  ASSERT_GE(labels.size(), 3u);
  for (const std::string& label : labels) EXPECT_NO_THROW(std::stod(label)) << label;

  series->Clear();
  series->AddPoint(0, 0, "start");
  chart_->Refresh();
  // One labelled point is enough to switch the axis from numbers to labels.
  EXPECT_EQ(chart_->BottomAxisLabels(), std::vector<std::string>{"start"});
  series->Clear();
  series->AddPoint(0, 0, "");
  series->AddPoint(1, 1, "");
  chart_->Refresh();
  EXPECT_NE(chart_->BottomAxisLabels(), std::vector<std::string>{"start"});  // cleared labels are gone
}

TEST_F(ChartTest, GanttRowsAreLabelledOnTheLeftAxisAndTimeIsNumbered) {
  auto* series = new TGanttSeries(chart_);
  // Rows go in from 6 down to 1 with three bars each, yet each label is expected once and in
  // ascending order.
  for (int row = 6; row >= 1; --row) {
    for (int job = 0; job < 3; ++job) {
      series->AddGanttBar(job * 10, job * 10 + 8, row, "M" + std::to_string(row), clRed);
    }
  }
  chart_->Refresh();
  EXPECT_EQ(chart_->LeftAxisLabels(), (std::vector<std::string>{"M1", "M2", "M3", "M4", "M5", "M6"}));
  for (const std::string& label : chart_->BottomAxisLabels()) EXPECT_NO_THROW(std::stod(label)) << label;
}

// The window's Gantt charts at their size: a range bar below and above the
// rows, which only stretch the axis, and the rows 1 ... N labelled
// "JNo0" ... . Every row is labelled when the labels fit one above the other
// at the axis font; only when they do not are they thinned, and then to
// labels that do not overlap.
TEST_F(ChartTest, GanttRowsAreAllLabelledWhenTheLabelsFit) {
  const struct {
    int rows;
    int labelled_every;
  } cases[] = {{5, 1}, {6, 1}, {10, 1}, {20, 2}};
  chart_->SetTitle("Job Scheduling");
  auto* series = new TGanttSeries(chart_);
  series->SetShowInLegend(false);
  Show();
  const QFontMetrics metrics(Plot()->yAxis->tickLabelFont());
  for (const auto& c : cases) {
    series->Clear();
    // The range bars carry no label and lie half a row outside the rows; with 5 rows they stand at
    // 0.5 and 5.5.
    series->AddGanttBar(1, 1.0000001, 0.5, "", clBtnFace);
    series->AddGanttBar(1, 1.0000001, c.rows + 0.5, "", clBtnFace);
    for (int row = 1; row <= c.rows; ++row) {
      for (int operation = 0; operation < 5; ++operation)
        series->AddGanttBar(operation * 10, operation * 10 + 9, row, "JNo" + std::to_string(row - 1), clRed);
    }
    chart_->Refresh();
    std::vector<std::string> expected;
    for (int row = 1; row <= c.rows; row += c.labelled_every)
      expected.push_back("JNo" + std::to_string(row - 1));
    EXPECT_EQ(chart_->LeftAxisLabels(), expected) << c.rows << " rows";
    const double row_pitch = std::abs(Plot()->yAxis->coordToPixel(2) - Plot()->yAxis->coordToPixel(1));
    const double shown_pitch = row_pitch * c.labelled_every;
    EXPECT_GE(shown_pitch, metrics.height()) << c.rows << " rows: shown labels overlap";
    // Thinning is accepted only where it is needed: neighbouring rows must be closer than one text
    // height.
    if (c.labelled_every > 1) {
      EXPECT_LT(row_pitch, metrics.height()) << c.rows << " rows: thinned, yet all fit";
    }
  }
}

// Times of a schedule are whole numbers, and so are the ticks of their axis
// (no 2.5, 7.5, ...), whatever span they cover; the window's range bars, in
// the background colour from 1 to 1.0000001, are not times. Other data keep
// fractional steps.
TEST_F(ChartTest, WholeNumberTimesGetWholeNumberTicks) {
  const struct {
    double end;
    bool whole;
  } cases[] = {{12, true}, {3, true}, {55, true}, {930, true}, {2.5, false}};
  auto* series = new TGanttSeries(chart_);
  Show();
  for (const auto& c : cases) {
    series->Clear();
    series->AddGanttBar(1, 1.0000001, 0.5, "", clBtnFace);
    series->AddGanttBar(1, 1.0000001, 2.5, "", clBtnFace);
    // The two bars meet at half the end, rounded down: 55 gives 0 to 27 and 27 to 55. For 2.5 the
    // split is at 1, so only the final end is fractional, and that one value must be enough to
    // allow fractional ticks.
    series->AddGanttBar(0, std::floor(c.end / 2), 1, "M0", clRed);
    series->AddGanttBar(std::floor(c.end / 2), c.end, 2, "M1", clBlue);
    chart_->Refresh();
    const std::vector<std::string> labels = chart_->BottomAxisLabels();
    ASSERT_GE(labels.size(), 2u) << c.end;
    bool all_whole = true;
    for (const std::string& label : labels) all_whole = all_whole && label.find('.') == std::string::npos;
    EXPECT_EQ(all_whole, c.whole) << c.end << ": " << ::testing::PrintToString(labels);
  }
}

// A bar high enough to show its colour beside an outline gets a thin dark
// one, so that back-to-back bars and bars of like colours stay apart; a
// lower bar (many rows in the window's chart) is filled only, as the outline
// would hide its colour. A bar in the chart's background colour (the
// window's range bars) never has one, so it stays unseen. Read from the
// chart's own bars, laid out as the window lays out its 297 x 209 chart.
TEST_F(ChartTest, GanttBarsAreOutlinedWhereTheyAreHighEnough) {
  const struct {
    int rows;
    bool outlined;
  } cases[] = {{5, true}, {10, true}, {50, false}};
  auto* series = new TGanttSeries(chart_);
  Show();
  const auto* bars = dynamic_cast<const GanttPlottable*>(Plot()->plottable(0));
  ASSERT_NE(bars, nullptr);
  for (const auto& c : cases) {
    series->Clear();
    series->AddGanttBar(1, 1.0000001, 0.5, "", clBtnFace);
    series->AddGanttBar(1, 1.0000001, c.rows + 0.5, "", clBtnFace);
    for (int row = 1; row <= c.rows; ++row) {
      series->AddGanttBar(0, 5, row, "JNo" + std::to_string(row - 1), clRed);
      series->AddGanttBar(5, 9, row, "JNo" + std::to_string(row - 1), clRed);
    }
    chart_->Refresh();
    const double row_pixels = std::abs(Plot()->yAxis->coordToPixel(1) - Plot()->yAxis->coordToPixel(0));
    // Confirms that the row count really puts the bar on the expected side of the height limit, so
    // a changed layout shows up here as the cause of any outline failures below.
    EXPECT_EQ(row_pixels * GanttPlottable::kBarHeight >= kOutlinedGanttBarHeight, c.outlined) << c.rows;
    for (int i = 0; i < series->Count(); ++i) {
      const bool room_only = series->Bar(i).Color == clBtnFace;
      EXPECT_EQ(series->BarOutlined(i), c.outlined && !room_only) << c.rows << " rows, bar " << i;
      const QPen outline = bars->Outline(series->Bar(i));
      if (!series->BarOutlined(i)) continue;
      EXPECT_EQ(outline.style(), Qt::SolidLine);
      EXPECT_LE(outline.widthF(), 1);
      EXPECT_LT(outline.color().lightness(), 64);
    }
  }
}

// Labels 1..count at positions ascending with them (evenly or crowded at the
// start): the labels shown are a thinned subset of them, ascending, and no
// two of them overlap on the axis.
TEST_F(ChartTest, ThinsManyLabelsSoThatNoneOverlap) {
  const struct {
    bool gantt;
    int count;
    bool crowded;
  } cases[] = {{false, 2000, false}, {false, 300, false}, {false, 300, true}, {true, 100, false}};
  Show();
  for (const auto& c : cases) {
    // Crowded positions are squares: labels 1, 2 and 3 stand at 1, 4 and 9 while label 300 stands
    // at 90000, so picking every n-th label would not keep the early ones apart.
    const auto position = [&](int label) { return c.crowded ? double(label) * label : double(label); };
    while (chart_->SeriesCount() > 0) delete static_cast<TComponent*>(chart_->Series(0));
    TChartSeries* series =
        c.gantt ? static_cast<TChartSeries*>(new TGanttSeries(chart_)) : new TFastLineSeries(chart_);
    for (int i = 1; i <= c.count; ++i) {
      if (c.gantt) {
        static_cast<TGanttSeries*>(series)->AddGanttBar(0, 1, position(i), std::to_string(i), clRed);
      } else {
        series->AddPoint(position(i), i % 7, std::to_string(i));
      }
    }
    chart_->Refresh();
    const auto shown = c.gantt ? chart_->LeftAxisLabels() : chart_->BottomAxisLabels();
    QCPAxis* axis = c.gantt ? Plot()->yAxis : Plot()->xAxis;
    ASSERT_GE(shown.size(), 2u) << c.count;
    EXPECT_LT(shown.size(), 30u) << c.count;
    const QFontMetrics metrics(axis->tickLabelFont());
    // Room a label takes along its axis: its height on the left axis, its width on the bottom one.
    const auto extent = [&](const std::string& label) {
      return c.gantt ? metrics.height() : metrics.horizontalAdvance(QString::fromStdString(label));
    };
    for (std::size_t i = 1; i < shown.size(); ++i) {
      const int previous = std::stoi(shown[i - 1]);
      const int current = std::stoi(shown[i]);
      EXPECT_LT(previous, current);
      const double distance =
          std::abs(axis->coordToPixel(position(current)) - axis->coordToPixel(position(previous)));
      // Labels are centred on their ticks, so two of them stay apart when the ticks are at least
      // half of both extents away: widths of 20 and 30 pixels need 25.
      EXPECT_GE(distance, (extent(shown[i]) + extent(shown[i - 1])) / 2.0) << shown[i - 1] << " " << shown[i];
    }
  }
}

TEST_F(ChartTest, ZoomedAxisShowsTheLabelsOfItsRangeOnly) {
  auto* series = new TFastLineSeries(chart_);
  for (int i = 1; i <= 2000; ++i) series->AddPoint(i, i % 7, std::to_string(i));
  Show();
  const auto all = chart_->BottomAxisLabels();
  const QRect area = Plot()->axisRect()->rect();
  // The drag runs 30 pixels right and 100 down, the direction that zooms in; it selects a narrow
  // part of the 2000 points.
  const QPoint from(area.center().x() - 20, area.top() + 10);
  QTest::mousePress(chart_->Widget(), Qt::LeftButton, {}, from);
  QTest::mouseRelease(chart_->Widget(), Qt::LeftButton, {}, from + QPoint(30, 100));
  chart_->Refresh();
  const TAxisRange range = chart_->BottomAxisRange();
  const auto zoomed = chart_->BottomAxisLabels();
  ASSERT_GE(zoomed.size(), 2u);
  for (const std::string& label : zoomed) {
    EXPECT_GE(std::stoi(label), range.Min);
    EXPECT_LE(std::stoi(label), range.Max);
  }
  // The narrower range has room for labels closer together.
  EXPECT_LT(std::stoi(zoomed[1]) - std::stoi(zoomed[0]), std::stoi(all[1]) - std::stoi(all[0]));
}

// ---- legend and layout

TEST_F(ChartTest, LegendListsTheSeriesShownInItInCreationOrder) {
  auto* best = new TFastLineSeries(chart_);
  best->SetTitle("best");
  auto* average = new TFastLineSeries(chart_);
  average->SetTitle("average");
  auto* lower = new TFastLineSeries(chart_);
  lower->SetTitle("lower");
  lower->SetShowInLegend(false);
  EXPECT_EQ(chart_->LegendEntries(), (std::vector<std::string>{"best", "average"}));
  // Leaving the legend and coming back must return best to its old place, not append it after
  // average.
  best->SetShowInLegend(false);
  best->SetShowInLegend(true);
  EXPECT_EQ(chart_->LegendEntries(), (std::vector<std::string>{"best", "average"}));
  chart_->SetLegendVisible(false);
  EXPECT_TRUE(chart_->LegendEntries().empty());
}

TEST_F(ChartTest, PlacesTheLegendAtTheTopOrRightAndLeavesAnEmptyOneOut) {
  (new TFastLineSeries(chart_))->SetTitle("best");
  Show();
  QCPAxisRect* plot_area = Plot()->axisRect();
  ASSERT_TRUE(Plot()->legend->visible());
  EXPECT_GE(Plot()->legend->outerRect().left(), plot_area->outerRect().right());

  chart_->SetLegendAlignment(TLegendAlignment::Top);
  chart_->Refresh();
  ASSERT_TRUE(Plot()->legend->visible());
  EXPECT_LE(Plot()->legend->outerRect().bottom(), plot_area->outerRect().top());
  const int top_with_legend = plot_area->outerRect().top();

  chart_->Series(0)->SetShowInLegend(false);
  chart_->Refresh();
  // The legend was never switched off; it disappears because its only series has left it.
  EXPECT_FALSE(Plot()->legend->visible());
  EXPECT_LT(plot_area->outerRect().top(), top_with_legend);  // the space is given to the plot area
}

TEST_F(ChartTest, ShowsTheTitleOnlyWhenVisible) {
  chart_->SetTitle("Convergence");
  Show();
  const int top_with_title = Plot()->axisRect()->outerRect().top();
  chart_->SetTitleVisible(false);
  chart_->Refresh();
  EXPECT_LT(Plot()->axisRect()->outerRect().top(), top_with_title);
}

// ---- picture

TEST_F(ChartTest, DrawsVisibleSeriesOnlyAndAnEmptyChartBeforeAnyPoint) {
  auto* visible = new TFastLineSeries(chart_);
  visible->SetSeriesColor(clRed);
  auto* hidden = new TFastLineSeries(chart_);
  hidden->SetSeriesColor(clBlue);
  hidden->SetLineVisible(false);
  auto* gantt = new TGanttSeries(chart_);
  // A legend entry could show a series colour even when its line is hidden, so all three are kept
  // out of the legend before the colours are searched for.
  gantt->SetShowInLegend(false);
  visible->SetShowInLegend(false);
  hidden->SetShowInLegend(false);
  Show();
  QImage picture = SavedPicture();
  // Also proves that the picture was written and read, without which the two checks for absent
  // colours would pass on nothing.
  EXPECT_TRUE(HasColor(picture, Qt::black));  // the axes
  EXPECT_FALSE(HasColor(picture, Qt::red));
  EXPECT_FALSE(HasColor(picture, Qt::blue));

  for (int i = 0; i < 50; ++i) {
    visible->AddPoint(i, i % 5, "");
    hidden->AddPoint(i, i % 3, "");
  }
  gantt->AddGanttBar(10, 20, 2, "", clLime);
  chart_->Refresh();
  picture = SavedPicture();
  EXPECT_TRUE(HasColor(picture, Qt::red));
  EXPECT_FALSE(HasColor(picture, Qt::blue));
  EXPECT_TRUE(HasColor(picture, Qt::green));
}

TEST_F(ChartTest, SavesA24BitBmpOfTheWidgetSizeReplacingAnOldFile) {
  // The hidden form has to come first, as nothing hides it again after Show.
  for (bool shown : {false, true}) {
    if (shown) Show();
    const QString name = dir_.filePath(shown ? "chart" : "hidden chart.bmp");
    {
      QFile old(name);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("an older, unrelated file");
    }
    chart_->SaveBitmapFile(name.toStdString());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The two headers take 14 + 40 = 54 bytes, so a larger file has pixel data and all the offsets
    // read below lie inside it.
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(LittleEndianAt(bytes, 2), std::uint32_t(bytes.size()));
    EXPECT_EQ(LittleEndianAt(bytes, 18), std::uint32_t(kWidth));
    EXPECT_EQ(LittleEndianAt(bytes, 22), std::uint32_t(kHeight));
    // The bit depth is a 16-bit field; the mask drops the two bytes of the field after it.
    EXPECT_EQ(LittleEndianAt(bytes, 28) & 0xFFFF, 24u);
  }
  EXPECT_FALSE(QFile::exists(dir_.filePath("chart.bmp")));  // the name is taken as given
}

TEST_F(ChartTest, RefusesAFileThatCannotBeCreatedAndWritesNothing) {
  QDir(dir_.path()).mkdir("folder");
  // One path runs through a folder that does not exist, the other names an existing folder, so
  // neither can be created as a file.
  const std::string names[] = {
      (dir_.path() + "/missing/chart.bmp").toStdString(),
      (dir_.path() + "/folder").toStdString(),
  };
  for (const std::string& name : names) {
    try {
      chart_->SaveBitmapFile(name);
      ADD_FAILURE() << "saved: " << name;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "ファイル " + name + " を作成できません");
    }
  }
  // Neither the missing folder nor a partial file may be left behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"folder"});
  EXPECT_TRUE(QDir(dir_.filePath("folder")).isEmpty());
}

TEST_F(ChartTest, CopiesAPictureOfTheWidgetSizeToTheClipboard) {
  Show();
  // Empties the clipboard so that an earlier picture of the same size cannot satisfy the check.
  QGuiApplication::clipboard()->clear();
  chart_->CopyBitmapToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(kWidth, kHeight));
}

// ---- mouse

class ChartMouseTest : public ChartTest {
 protected:
  // The points lie on y = 2x, so the automatic ranges are known to be 0 to 100 and 0 to 200. The
  // plot area is measured after Show, because the layout settles only then.
  ChartMouseTest() {
    series_ = new TFastLineSeries(chart_);
    for (int i = 0; i <= 100; ++i) series_->AddPoint(i, i * 2, "");
    (new TMenuItem(&menu_))->SetCaption("Copy");
    Show();
    area_ = Plot()->axisRect()->rect();
  }
  // The pointer passes the midpoint before the end, so the chart sees movement while the button is
  // down.
  void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(chart_->Widget(), button, {}, from);
    QTest::mouseMove(chart_->Widget(), (from + to) / 2);
    QTest::mouseMove(chart_->Widget(), to);
    QTest::mouseRelease(chart_->Widget(), button, {}, to);
  }
  // Runs the action and reports whether it opened the popup menu (which is
  // closed again at once).
  bool OpensPopupMenu(const std::function<void()>& action) {
    bool opened = false;
    // Queued before the action, so it fires either inside the menu's own event loop, should
    // opening block, or in processEvents below. It writes to a local by reference, so it has to
    // run before the method returns.
    QTimer::singleShot(0, menu_.Menu(), [&] {
      opened = menu_.Menu()->isVisible();
      menu_.Menu()->close();
    });
    action();
    QCoreApplication::processEvents();
    return opened;
  }
  static void ExpectRange(const TAxisRange& range, double min, double max) {
    EXPECT_NEAR(range.Min, min, 1e-9);
    EXPECT_NEAR(range.Max, max, 1e-9);
  }

  TFastLineSeries* series_;
  QRect area_;
  TPopupMenu menu_{nullptr};
};

TEST_F(ChartMouseTest, DraggingARectangleZoomsAndUndoZoomRestoresAtTheNextRefresh) {
  const QPoint from = area_.topLeft() + QPoint(30, 20);
  const QPoint to = area_.bottomRight() - QPoint(40, 30);
  // The expected ranges are worked out before the drag, as the same pixels stand for other values
  // once the chart is zoomed. On the y axis the lower end comes from to, which lies further down
  // the screen.
  const double x_min = Plot()->xAxis->pixelToCoord(from.x());
  const double x_max = Plot()->xAxis->pixelToCoord(to.x());
  const double y_min = Plot()->yAxis->pixelToCoord(to.y());
  const double y_max = Plot()->yAxis->pixelToCoord(from.y());
  Drag(Qt::LeftButton, from, to);
  EXPECT_TRUE(chart_->Zoomed());
  ExpectRange(chart_->BottomAxisRange(), x_min, x_max);
  ExpectRange(chart_->LeftAxisRange(), y_min, y_max);

  // Lies outside the zoomed ranges and becomes the far corner of the automatic ones, 200 and 500,
  // once the zoom is undone.
  series_->AddPoint(200, 500, "");
  chart_->Refresh();  // a zoomed chart keeps its ranges
  ExpectRange(chart_->BottomAxisRange(), x_min, x_max);

  chart_->UndoZoom();
  EXPECT_FALSE(chart_->Zoomed());
  ExpectRange(chart_->BottomAxisRange(), x_min, x_max);  // shown at the next repaint
  chart_->Refresh();
  ExpectRange(chart_->BottomAxisRange(), 0, 200);
  ExpectRange(chart_->LeftAxisRange(), 0, 500);
}

TEST_F(ChartMouseTest, DraggingTowardsTheUpperLeftUndoesTheZoom) {
  Drag(Qt::LeftButton, area_.topLeft() + QPoint(20, 20), area_.center());
  ASSERT_TRUE(chart_->Zoomed());
  // The same two corners in reverse: the direction of the drag, not its size, makes it an undo.
  Drag(Qt::LeftButton, area_.center(), area_.topLeft() + QPoint(20, 20));
  EXPECT_FALSE(chart_->Zoomed());
  chart_->Refresh();
  ExpectRange(chart_->BottomAxisRange(), 0, 100);
  ExpectRange(chart_->LeftAxisRange(), 0, 200);
}

TEST_F(ChartMouseTest, AShortDragDoesNotZoom) {
  Drag(Qt::LeftButton, area_.center(), area_.center() + QPoint(2, 2));
  EXPECT_FALSE(chart_->Zoomed());
  ExpectRange(chart_->BottomAxisRange(), 0, 100);
}

TEST_F(ChartMouseTest, TheWheelZoomsAroundTheCursor) {
  const QPointF at = area_.center();
  QWheelEvent wheel(at, chart_->Widget()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(chart_->Widget(), &wheel);
  EXPECT_TRUE(chart_->Zoomed());
  const TAxisRange bottom = chart_->BottomAxisRange();
  // One notch shrinks the span from 100 to 85; with the cursor in the middle both ends move in, to
  // roughly 7.5 and 92.5.
  EXPECT_NEAR(bottom.Max - bottom.Min, 100 * 0.85, 1e-9);
  EXPECT_GT(bottom.Min, 0);
  EXPECT_LT(bottom.Max, 100);
}

TEST_F(ChartMouseTest, RightDragScrollsWithoutOpeningThePopupMenu) {
  // With the menu attached, a result of false can come only from the drag having been taken as a
  // scroll.
  chart_->SetPopupMenu(&menu_);
  const QPoint from = area_.center();
  const QPoint to = from + QPoint(-50, 40);
  // The pointer goes 50 pixels left and 40 down, so both differences are positive and the ranges
  // shift up by them with their spans unchanged.
  const double dx = Plot()->xAxis->pixelToCoord(from.x()) - Plot()->xAxis->pixelToCoord(to.x());
  const double dy = Plot()->yAxis->pixelToCoord(from.y()) - Plot()->yAxis->pixelToCoord(to.y());
  EXPECT_FALSE(OpensPopupMenu([&] { Drag(Qt::RightButton, from, to); }));
  EXPECT_TRUE(chart_->Zoomed());
  ExpectRange(chart_->BottomAxisRange(), dx, 100 + dx);
  ExpectRange(chart_->LeftAxisRange(), dy, 200 + dy);
}

TEST_F(ChartMouseTest, RightClickOpensThePopupMenu) {
  EXPECT_FALSE(
      OpensPopupMenu([&] { QTest::mouseClick(chart_->Widget(), Qt::RightButton, {}, area_.center()); }));
  chart_->SetPopupMenu(&menu_);
  EXPECT_TRUE(
      OpensPopupMenu([&] { QTest::mouseClick(chart_->Widget(), Qt::RightButton, {}, area_.center()); }));
  EXPECT_FALSE(chart_->Zoomed());
}

TEST_F(ChartMouseTest, TakesTheFocusByTabButNotByClick) {
  // Qt::TabFocus does not include focus by click, which the click below confirms on the live
  // widget.
  EXPECT_EQ(chart_->Widget()->focusPolicy(), Qt::TabFocus);
  QTest::mouseClick(chart_->Widget(), Qt::LeftButton, {}, area_.center());
  EXPECT_FALSE(chart_->Focused());
}

}  // namespace
