#include "analysis/schedule_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "init/job_color.h"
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
// texts as text: the title, the axis labels, every row's label and the
// legend's jobs, and the caption with the makespan.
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
    for (const char* text : {"la01, seed 7", "time", "jobs"}) EXPECT_TRUE(Contains(texts, text)) << text;
    EXPECT_TRUE(Contains(texts, "makespan 50")) << drawing.caption;
    if (c.rows != ScheduleRows::Job) {
      EXPECT_TRUE(Contains(texts, "machine"));
      for (int m = 0; m < 5; ++m) EXPECT_TRUE(Contains(texts, "M" + std::to_string(m)));
    }
    // The job rows' labels, and the legend's entries, name every job.
    for (int j = 0; j < 10; ++j)
      EXPECT_EQ(std::count(texts.begin(), texts.end(), "J" + std::to_string(j)),
                c.rows == ScheduleRows::Machine ? 1 : 2);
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

// The window's job colours as far as they differ (jobs 0 to 41), then
// colours that differ from all of them.
TEST(ScheduleChartTest, JobColoursAreTheWindowsWhereDistinctAndDistinctBeyond) {
  const std::vector<std::uint32_t> colors = ScheduleJobColors(100);
  ASSERT_EQ(colors.size(), 100u);
  for (int j = 0; j < 42; ++j) EXPECT_EQ(colors[std::size_t(j)], JobColor(j)) << j;
  EXPECT_EQ(std::set<std::uint32_t>(colors.begin(), colors.end()).size(), 100u);
  EXPECT_EQ(JobColor(42), JobColor(0));  // where the window's run out
}

}  // namespace
