#include "analysis/schedule_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "analysis/schedule_palette.h"
#include "support/browser.h"
#include "support/svg_elements.h"

namespace {

// A valid schedule of jobs x machines, one time unit an operation:
// operation k of job j runs on machine k from j + k * jobs.
std::vector<ScheduledOperation> Staircase(int jobs, int machines) {
  std::vector<ScheduledOperation> operations;
  for (int j = 0; j < jobs; ++j)
    for (int k = 0; k < machines; ++k)
      operations.push_back({j, k, k, std::int64_t(j + k * jobs), std::int64_t(j + k * jobs + 1)});
  return operations;
}

std::string Title(const ScheduledOperation& o) {
  return "job " + std::to_string(o.job) + ", operation " + std::to_string(o.operation) + ", machine " +
         std::to_string(o.machine) + ": start " + std::to_string(o.start) + ", end " + std::to_string(o.end) +
         ", duration " + std::to_string(o.end - o.start);
}

std::vector<const SvgElement*> WithClass(const std::vector<SvgElement>& elements, const std::string& name) {
  std::vector<const SvgElement*> found;
  for (const SvgElement& element : elements)
    if (element.HasClass(name)) found.push_back(&element);
  return found;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The SVG has one bar per operation and panel, each with its title, the
// texts as text: the title, the axis labels, every row's label, the legend
// of what the bars' colours tell (by machine: the jobs; by job: the
// machines), and the caption with the makespan.
TEST(ScheduleChartTest, SvgHasABarWithItsTitlePerOperationAndItsTexts) {
  const struct {
    ScheduleRows rows;
    int panels;
  } cases[] = {{ScheduleRows::Machine, 1}, {ScheduleRows::Job, 1}, {ScheduleRows::Both, 2}};
  for (const auto& c : cases) {
    ScheduleChart chart;
    chart.title = "la01, seed 7";
    chart.operations = Staircase(10, 5);
    chart.rows = c.rows;
    const ScheduleDrawing drawing = DrawSchedule(chart);
    const std::vector<SvgElement> elements = ReadSvgElements(PictureSvg(drawing.picture));
    const std::vector<const SvgElement*> bars = WithClass(elements, "operation");
    ASSERT_EQ(bars.size(), chart.operations.size() * std::size_t(c.panels));
    std::multiset<std::string> titles, expected;
    for (const SvgElement* bar : bars) {
      EXPECT_EQ(bar->name, "rect");
      titles.insert(bar->title);
    }
    for (int panel = 0; panel < c.panels; ++panel)
      for (const ScheduledOperation& o : chart.operations) expected.insert(Title(o));
    EXPECT_EQ(titles, expected);

    const std::vector<std::string> texts = SvgTexts(elements);
    for (const char* text : {"la01, seed 7", "time"}) EXPECT_TRUE(Contains(texts, text)) << text;
    EXPECT_TRUE(Contains(texts, "makespan 50")) << drawing.caption;
    EXPECT_EQ(Contains(texts, "machine"), c.rows != ScheduleRows::Job);
    EXPECT_EQ(Contains(texts, "job"), c.rows != ScheduleRows::Machine);
    EXPECT_EQ(Contains(texts, "jobs"), c.rows != ScheduleRows::Job);
    EXPECT_EQ(Contains(texts, "machines"), c.rows != ScheduleRows::Machine);
    // Each row's label and each legend's entry name every job and machine
    // once: by machine, rows M and entries J; by job, the other way round.
    for (int j = 0; j < 10; ++j)
      EXPECT_EQ(std::count(texts.begin(), texts.end(), "J" + std::to_string(j)), c.panels) << j;
    for (int m = 0; m < 5; ++m)
      EXPECT_EQ(std::count(texts.begin(), texts.end(), "M" + std::to_string(m)), c.panels) << m;
  }
}

std::uint32_t Fill(const SvgElement& element) {
  return std::uint32_t(std::stoul(element.attributes.at("fill").substr(1), nullptr, 16));
}

// A bar's colour is its job's or its machine's from the palette: by default
// what its row does not tell, or what is asked on every chart; each legend
// shows the palette's colours of its entries, in order.
TEST(ScheduleChartTest, BarsAreColouredByJobOrMachineWithTheirLegends) {
  const struct {
    ScheduleRows rows;
    ScheduleColours colours;
    std::vector<bool> by_job;  // a panel's bars, in order: coloured by job
    std::vector<const char*> legends;
  } cases[] = {
      {ScheduleRows::Machine, ScheduleColours::ByOtherThanRow, {true}, {"jobs"}},
      {ScheduleRows::Job, ScheduleColours::ByOtherThanRow, {false}, {"machines"}},
      {ScheduleRows::Both, ScheduleColours::ByOtherThanRow, {false, true}, {"jobs", "machines"}},
      {ScheduleRows::Job, ScheduleColours::Job, {true}, {"jobs"}},
      {ScheduleRows::Both, ScheduleColours::Job, {true, true}, {"jobs"}},
      {ScheduleRows::Machine, ScheduleColours::Machine, {false}, {"machines"}},
  };
  const std::vector<std::uint32_t> palette = SchedulePalette(12);
  for (const auto& c : cases) {
    ScheduleChart chart;
    chart.operations = Staircase(12, 7);
    chart.rows = c.rows;
    chart.colours = c.colours;
    const std::vector<SvgElement> elements = ReadSvgElements(PictureSvg(DrawSchedule(chart).picture));
    const std::vector<const SvgElement*> bars = WithClass(elements, "operation");
    ASSERT_EQ(bars.size(), chart.operations.size() * c.by_job.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const ScheduledOperation& o = chart.operations[i % chart.operations.size()];
      EXPECT_EQ(Fill(*bars[i]),
                palette[std::size_t(c.by_job[i / chart.operations.size()] ? o.job : o.machine)])
          << bars[i]->title;
    }
    std::vector<std::string> legends;
    for (const SvgElement* title : WithClass(elements, "legend-title")) legends.push_back(title->text);
    EXPECT_EQ(legends, std::vector<std::string>(c.legends.begin(), c.legends.end()));
    const std::vector<const SvgElement*> swatches = WithClass(elements, "legend-swatch");
    std::vector<std::uint32_t> shown, expected;
    for (const SvgElement* swatch : swatches) shown.push_back(Fill(*swatch));
    for (const char* legend : c.legends)
      expected.insert(expected.end(), palette.begin(),
                      palette.begin() + (legend == std::string("jobs") ? 12 : 7));
    EXPECT_EQ(shown, expected);
  }
}

// The critical path is marked: its bars bold, lines between its rows, and a
// caption with its length and its number of operations.
TEST(ScheduleChartTest, MarksTheCriticalPath) {
  ScheduleChart chart;
  chart.operations = {{0, 0, 0, 0, 3}, {0, 1, 1, 3, 6}, {1, 0, 1, 0, 3}, {1, 1, 1, 6, 8}, {1, 2, 0, 8, 9}};
  chart.critical_path = true;
  const ScheduleDrawing drawing = DrawSchedule(chart);
  EXPECT_EQ(drawing.critical_path, (std::vector<std::size_t>{0, 1, 3, 4}));
  EXPECT_EQ(drawing.caption,
            "makespan 9; critical path (bold, joined by lines): 4 operations, length 9, the makespan");
  const std::vector<SvgElement> elements = ReadSvgElements(PictureSvg(drawing.picture));
  const std::vector<const SvgElement*> critical = WithClass(elements, "critical");
  ASSERT_EQ(critical.size(), 4u);
  for (const SvgElement* bar : critical) EXPECT_EQ(bar->attributes.at("stroke-width"), "3");
  // By machine the path changes rows twice (machine 0 to 1 and back); on
  // machine 1 its two bars touch.
  EXPECT_EQ(WithClass(elements, "critical-link").size(), 2u);
  EXPECT_TRUE(Contains(SvgTexts(elements), drawing.caption));

  chart.critical_path = false;
  const ScheduleDrawing unmarked = DrawSchedule(chart);
  EXPECT_TRUE(unmarked.critical_path.empty());
  EXPECT_TRUE(WithClass(ReadSvgElements(PictureSvg(unmarked.picture)), "critical").empty());
  EXPECT_EQ(unmarked.caption, "makespan 9");
}

// Each row is labelled where rows are high enough; bars lower than the
// window's outline height are filled only, as the window draws them.
TEST(ScheduleChartTest, RowsAreLabelledAndOutlinedWhereTheyFit) {
  const struct {
    int width, height;
    bool every_row, outlined;
  } cases[] = {{0, 0, true, true}, {1200, 1800, true, true}, {800, 400, false, false}};
  for (const auto& c : cases) {
    ScheduleChart chart;
    chart.operations = Staircase(50, 3);
    chart.rows = ScheduleRows::Job;
    chart.width = c.width;
    chart.height = c.height;
    const ScheduleDrawing drawing = DrawSchedule(chart);
    EXPECT_EQ(drawing.picture.width, c.width ? c.width : 1000);
    EXPECT_EQ(drawing.picture.height > 0 && (c.height == 0 || drawing.picture.height == c.height), true);
    const std::vector<SvgElement> elements = ReadSvgElements(PictureSvg(drawing.picture));
    EXPECT_EQ(WithClass(elements, "row-label").size() == 50, c.every_row) << c.width << "x" << c.height;
    for (const SvgElement* bar : WithClass(elements, "operation"))
      EXPECT_EQ(bar->attributes.count("stroke"), c.outlined ? 1u : 0u) << c.width << "x" << c.height;
  }
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(std::uint32_t color) {
  double sum = 0;
  for (const auto& [shift, weight] : {std::pair{16, 0.2126}, {8, 0.7152}, {0, 0.0722}}) {
    const double c = double((color >> shift) & 0xFF) / 255;
    sum += weight * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}
double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette's colours are told apart: any two of the first 50 differ by
// at least 10 in CIEDE2000 (several times what a reader notices side by
// side), any two of 100 by at least 7.5; each differs by as much from the
// chart's background, grid, outlines and text, and the outline and text
// stand out against it by WCAG's contrast of 3:1 for graphics. The first
// colours are the same whatever the count.
TEST(ScheduleChartTest, PaletteColoursDifferFromOneAnotherAndFromOutlinesAndText) {
  EXPECT_NEAR(ColourDifference(0xFFFFFF, 0x000000), 100, 0.01);  // L* 100 against 0
  EXPECT_EQ(ColourDifference(0x3366CC, 0x3366CC), 0);
  const std::vector<std::uint32_t> palette = SchedulePalette(100);
  ASSERT_EQ(palette.size(), 100u);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k)
      EXPECT_GE(ColourDifference(palette[i], palette[k]), i < 50 ? 10 : 7.5) << i << " and " << k;
    for (const std::uint32_t own : {kChartBackground, kChartGrid, kChartOutline, kChartText})
      EXPECT_GE(ColourDifference(palette[i], own), 10) << i << " against " << own;
    EXPECT_GE(Contrast(palette[i], kChartOutline), 3) << i;
  }
  const std::vector<std::uint32_t> first = SchedulePalette(20);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), palette.begin()));
  EXPECT_TRUE(SchedulePalette(0).empty());
}

ScheduleChart Chart(std::string title, std::vector<ScheduledOperation> operations, ScheduleRows rows,
                    bool critical_path = false) {
  ScheduleChart chart;
  chart.title = std::move(title);
  chart.operations = std::move(operations);
  chart.rows = rows;
  chart.critical_path = critical_path;
  return chart;
}

// At its smallest size a chart is whole, as Chromium lays it out: no text
// sticks out or overlaps another, every panel has two ticks at least, every
// bar is kLeastScheduleRowHeight's bar high and inside the picture. The
// issue's 200x100 for ft10's size is smaller, and is broken drawn there. A
// wider picture never needs more height, and the default size is never
// smaller than the smallest at its width.
TEST(ScheduleChartTest, TheSmallestSizeHoldsTheWholeChart) {
  std::vector<ScheduledOperation> long_times = Staircase(4, 3);
  for (ScheduledOperation& o : long_times) o.start *= 123456789012, o.end *= 123456789012;
  const std::vector<ScheduleChart> charts = {
      Chart("ft10 (10 jobs x 10 machines), seed 1234", Staircase(10, 10), ScheduleRows::Machine, true),
      Chart("ta51 (50 jobs x 15 machines), seed 3", Staircase(50, 15), ScheduleRows::Both),
      Chart("a problem of one operation", Staircase(1, 1), ScheduleRows::Machine, true),
      Chart("times of twelve digits", long_times, ScheduleRows::Job),
      Chart(std::string(90, 'W'), Staircase(2, 2), ScheduleRows::Both),
  };
  std::vector<std::pair<std::string, std::string>> pictures;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    ScheduleChart chart = charts[i];
    const ScheduleSize smallest = SmallestScheduleSize(chart);
    chart.width = smallest.width;
    chart.height = smallest.height;
    const ScheduleDrawing drawing = DrawSchedule(chart);
    const std::string name = "smallest " + std::to_string(smallest.width) + "x" +
                             std::to_string(smallest.height) + " of " + charts[i].title;
    ASSERT_EQ(drawing.picture.width, smallest.width) << name;
    ASSERT_EQ(drawing.picture.height, smallest.height) << name;
    const std::string svg = PictureSvg(drawing.picture);
    const std::vector<SvgElement> elements = ReadSvgElements(svg);
    const int panels = chart.rows == ScheduleRows::Both ? 2 : 1;
    EXPECT_GE(WithClass(elements, "tick").size(), std::size_t(2 * panels)) << name;
    for (const char* shapes : {"operation", "legend-swatch"})
      for (const SvgElement* shape : WithClass(elements, shapes)) {
        const double x = std::stod(shape->attributes.at("x")), y = std::stod(shape->attributes.at("y")),
                     width = std::stod(shape->attributes.at("width")),
                     height = std::stod(shape->attributes.at("height"));
        EXPECT_TRUE(x >= 0 && y >= 0 && x + width <= smallest.width + 0.01 &&
                    y + height <= smallest.height + 0.01)
            << name << ": " << shapes << " " << shape->title << " at " << x << "," << y;
        if (shapes == std::string("operation")) {
          EXPECT_GE(height, 0.7 * kLeastScheduleRowHeight - 0.01) << name;
        }
      }
    pictures.emplace_back(name, svg);
    pictures.emplace_back("default size of " + charts[i].title, PictureSvg(DrawSchedule(charts[i]).picture));
    const ScheduleDrawing by_default = DrawSchedule(charts[i]);
    EXPECT_GE(by_default.picture.width, smallest.width) << name;
    chart.width = by_default.picture.width;
    EXPECT_GE(by_default.picture.height, SmallestScheduleSize(chart).height) << name;
    chart.width = smallest.width * 2;
    EXPECT_LE(SmallestScheduleSize(chart).height, smallest.height) << name;
  }
  EXPECT_EQ(SvgTextFaults(pictures, std::string(CORVANE_TEST_OUTPUT) + "/schedule-chart-texts.html"),
            std::vector<std::string>{});

  ScheduleChart ft10 = charts[0];
  const ScheduleSize smallest = SmallestScheduleSize(ft10);
  EXPECT_GT(smallest.width, 200);
  EXPECT_GT(smallest.height, 100);
  ft10.width = 200;
  ft10.height = 100;
  EXPECT_NE(SvgTextFaults({{"200x100", PictureSvg(DrawSchedule(ft10).picture)}},
                          std::string(CORVANE_TEST_OUTPUT) + "/schedule-chart-200x100.html"),
            std::vector<std::string>{});
}

}  // namespace
