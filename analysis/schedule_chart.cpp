/*
 * Turns a schedule into a list of positioned shapes in two stages. A layout object first measures
 * the texts and decides which panels and legends are needed; fitting it to a width then fixes the
 * legend columns and caption lines, and only after that can the height be worked out. The writer
 * settles the picture's size, then goes down the page with one running y: title, panels, legends,
 * caption. The query for the smallest size uses the same layout without drawing, so a new part of
 * the chart must be counted in the layout's sums as well as drawn.
 */
#include "analysis/schedule_chart.h"

#include <algorithm>
#include <cmath>

#include "analysis/schedule_palette.h"
#include "platform/chart.h"

namespace {

constexpr int kDefaultWidth = 1000;
constexpr double kDefaultRowHeight = 20;
constexpr double kFontSize = 12, kTitleFontSize = 15;
constexpr double kTitleHeight = 30;
constexpr double kPanelTitleHeight = 20;
constexpr double kAxisHeight = 40;        // the tick labels and the axis title under a panel
constexpr double kAxisTitleColumn = 18;   // left of the row labels, for the turned axis title
constexpr double kRowLabelGap = 8;        // between the row labels and the plot
constexpr double kLeastTickSpacing = 70;  // between two ticks, at the least
constexpr double kTickLabelGap = 16;      // between two tick labels, at the least
// Neighbouring tick steps (1, 2, 5, 10) differ by a factor of 2.5 at most. The step before the
// chosen one left more than 2.5 steps in the range, so the chosen one leaves more than one: a tick
// at 0 and at least one after it.
constexpr double kTicksAtLeast = 2.5;     // tick spacings across the plot: two ticks at least
constexpr double kLegendLine = 20;        // the legend's heading, then each line of its items
constexpr double kSwatchWidth = 14, kSwatchHeight = 12, kSwatchGap = 4, kLegendItemGap = 12;
constexpr double kLegendEnd = 6;
constexpr double kCaptionLine = 16, kCaptionEnd = 10;
constexpr double kMargin = 12;
constexpr double kBarShare = 0.7;  // of a row's height; the rest separates the rows
constexpr double kRowLabelHeight =
    15;  // a text of kFontSize, ascent to descent; a lower row is not labelled each

std::string N(std::int64_t value) { return std::to_string(value); }

double TextWidth(const std::string& text, bool bold = false, double size = kFontSize) {
  return PictureTextWidth(text, size, bold);
}

std::string RowLabel(bool job, int index) { return (job ? "J" : "M") + std::to_string(index); }

// A tick step of 1, 2 or 5 times a power of ten that puts at most `most`
// ticks on the range.
std::int64_t TickStep(std::int64_t range, double most) {
  // Steps are tried in rising order, 1, 2, 5, 10, 20 and so on, so the first that fits is the
  // finest. For a range of 1000 and at most 11.5 ticks, 50 would give 20, so 100 is returned.
  for (std::int64_t power = 1;; power *= 10)
    for (const std::int64_t factor : {1, 2, 5})
      if (double(range) / double(power * factor) <= most) return power * factor;
}

// The words of a text in lines no wider than `width`; a word wider than
// that on a line of its own.
std::vector<std::string> Wrap(const std::string& text, double width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    // An empty line takes its word whatever the width, so the loop always moves on. A width of 0
    // therefore splits the text into single words, which SmallestWidth relies on.
    if (!line.empty() && TextWidth(line + ' ' + word) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // An empty text leaves no line at all, not one empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A row's number is the job's or machine's own index. What the rows stand for and what the colours
// stand for are set apart, and top is unset until the writer reaches the panel.
struct Panel {
  bool by_job;
  int rows;
  bool coloured_by_job;
  double top = 0;  // of its first row, in pixels
};

// Entries stand in columns of one width, that of the widest label. Fit sets per_line, and the
// writer sets top.
struct Legend {
  bool of_jobs;
  int entries;
  double entry_width = 0;
  int per_line = 1;
  double top = 0;
};

// The chart's parts, what each needs, and where they go at a width.
class ChartLayout {
 public:
  explicit ChartLayout(const ScheduleChart& chart) {
    // Jobs and machines are numbered from 0, so the highest number plus one is the count. A number
    // that no operation uses still gets a row and a legend entry.
    for (const ScheduledOperation& o : chart.operations) {
      jobs = std::max(jobs, o.job + 1);
      machines = std::max(machines, o.machine + 1);
      makespan = std::max(makespan, o.end);
    }
    // The path and the makespan must be known before the caption is made, as its text quotes both.
    if (chart.critical_path) critical_path = CriticalPath(chart.operations);
    caption = Caption(chart.critical_path);
    // Both passes this test and the next, which puts the job panel above the machine panel. With
    // ByOtherThanRow the first is coloured by machine and the second by job.
    if (chart.rows != ScheduleRows::Machine)
      panels.push_back({true, jobs, chart.colours == ScheduleColours::Job});
    if (chart.rows != ScheduleRows::Job)
      panels.push_back({false, machines, chart.colours != ScheduleColours::Machine});
    // There is one legend for each colouring in use, not for each panel: two panels both coloured
    // by job share one, while ByOtherThanRow with both panels needs two.
    for (const bool of_jobs : {true, false})
      if (std::any_of(panels.begin(), panels.end(),
                      [&](const Panel& p) { return p.coloured_by_job == of_jobs; }))
        legends.push_back({of_jobs, of_jobs ? jobs : machines});
    for (Legend& legend : legends)
      for (int i = 0; i < legend.entries; ++i)
        legend.entry_width =
            std::max(legend.entry_width,
                     kSwatchWidth + kSwatchGap + TextWidth(RowLabel(legend.of_jobs, i)) + kLegendItemGap);
    double label_width = 0;
    for (const Panel& panel : panels)
      for (int row = 0; row < panel.rows; ++row)
        label_width = std::max(label_width, TextWidth(RowLabel(panel.by_job, row)));
    left = kMargin + kAxisTitleColumn + label_width + kRowLabelGap;
    // The last tick may sit at the right end of the plot, its label centred there.
    const double tick_width = TextWidth(N(makespan));
    right_margin = std::max(kMargin, tick_width / 2 + 2);
    // Long tick labels push the ticks apart: a label 60 pixels wide needs 76, more than the usual
    // 70.
    tick_spacing = std::max(kLeastTickSpacing, tick_width + kTickLabelGap);
    title_width = TextWidth(chart.title, true, kTitleFontSize);
  }

  static const char* PanelTitle(const Panel& panel) { return panel.by_job ? "By job" : "By machine"; }
  static const char* AxisTitle(const Panel& panel) { return panel.by_job ? "job" : "machine"; }
  static const char* LegendTitle(const Legend& legend) { return legend.of_jobs ? "jobs" : "machines"; }

  double SmallestWidth() const {
    // This is the width needed between the row labels and the right margin. The title is compared
    // separately at the end because it is centred on the whole picture.
    double across = kTicksAtLeast * tick_spacing;
    for (const Panel& panel : panels) across = std::max(across, TextWidth(PanelTitle(panel), true));
    for (const Legend& legend : legends)
      across = std::max({across, legend.entry_width, TextWidth(LegendTitle(legend))});
    // The caption can wrap between words but not inside one, so its widest word sets the limit.
    for (const std::string& word : Wrap(caption, 0)) across = std::max(across, TextWidth(word));
    return std::max(title_width + 2 * kMargin, left + across + right_margin);
  }

  // Lays the parts out across a picture of the width: the plot's right end,
  // the legends' entries a line and the caption's lines.
  void Fit(double width) {
    right = width - right_margin;
    const double across = std::max(0.0, right - left);
    // At least one entry goes on a line, even when the plot is narrower than an entry. With 900
    // pixels across and entries of 50, a line takes 18.
    for (Legend& legend : legends) legend.per_line = std::max(1, int(across / legend.entry_width));
    caption_lines = Wrap(caption, across);
  }

  // Once fitted: the height of everything but the rows.
  double HeightBesideRows() const {
    // These sums must match the steps by which Write moves its y, or the last parts would run past
    // the picture's end.
    double height = kTitleHeight + double(panels.size()) * (kPanelTitleHeight + kAxisHeight);
    for (const Legend& legend : legends) height += LegendHeight(legend);
    return height + double(caption_lines.size()) * kCaptionLine + kCaptionEnd;
  }
  static double LegendHeight(const Legend& legend) {
    // The 1 is the heading's line. 25 entries at 10 a line take 3 lines, so the height is 4 * 20 +
    // 6 = 86.
    return kLegendLine * (1 + std::ceil(double(legend.entries) / legend.per_line)) + kLegendEnd;
  }

  // The least row height: kLeastScheduleRowHeight, and a panel no lower
  // than its turned axis title is long.
  double LeastRowHeight() const {
    // The panels share one row height, so the neediest panel decides. An axis title 48 pixels long
    // beside 3 rows asks for 16 a row.
    double least = kLeastScheduleRowHeight;
    for (const Panel& panel : panels)
      least = std::max(least, TextWidth(AxisTitle(panel)) / std::max(panel.rows, 1));
    return least;
  }

  int Rows() const {
    int rows = 0;
    for (const Panel& panel : panels) rows += panel.rows;
    // Write divides the free height by this number, so it may not be 0.
    return std::max(rows, 1);
  }

  int jobs = 0, machines = 0;
  std::int64_t makespan = 0;
  std::vector<std::size_t> critical_path;
  std::string caption;
  std::vector<Panel> panels;
  std::vector<Legend> legends;
  // The constructor sets these except right, which stays 0 until Fit, as caption_lines stays
  // empty.
  double left = 0, right = 0, right_margin = 0, tick_spacing = 0, title_width = 0;
  std::vector<std::string> caption_lines;

 private:
  std::string Caption(bool marked) const {
    std::string text = "makespan " + N(makespan);
    if (!marked) return text;
    const std::size_t count = critical_path.size();
    return text + (count == 0 ? "; critical path: none, every chain of operations waits somewhere"
                              : "; critical path (bold, joined by lines): " + std::to_string(count) +
                                    (count == 1 ? " operation" : " operations") + ", length " + N(makespan) +
                                    ", the makespan");
  }
};

// Holds references to the chart and the drawing, so both must outlive it. The picture it fills is
// the drawing's own.
class ChartWriter {
 public:
  ChartWriter(const ScheduleChart& chart, ScheduleDrawing& drawing)
      : chart_(chart), drawing_(drawing), picture_(drawing.picture), layout_(chart) {}

  void Write() {
    // Copied before the panels are written, because WritePanel reads the path from the drawing.
    drawing_.critical_path = layout_.critical_path;
    drawing_.caption = layout_.caption;
    // One palette serves jobs and machines, so it is as long as the larger count; job 3 and
    // machine 3 have the same colour.
    colors_ = SchedulePalette(std::max(layout_.jobs, layout_.machines));
    // A width given by the caller is used as it is, even below the smallest; only the default
    // grows to fit.
    picture_.width =
        chart_.width > 0 ? chart_.width : std::max(kDefaultWidth, int(std::ceil(layout_.SmallestWidth())));
    // Must come before HeightBesideRows, which depends on the legend columns and the caption lines
    // found here.
    layout_.Fit(picture_.width);
    const double beside_rows = layout_.HeightBesideRows();
    if (chart_.height > 0) {
      picture_.height = chart_.height;
      // The rows share what the other parts leave: a height of 600 with 200 beside 20 rows gives
      // 20 each, and nothing left gives 0.
      row_height_ = std::max(0.0, (double(picture_.height) - beside_rows) / layout_.Rows());
    } else {
      row_height_ = std::max(kDefaultRowHeight, layout_.LeastRowHeight());
      picture_.height = int(std::ceil(beside_rows + row_height_ * layout_.Rows()));
    }
    Text("title", chart_.title, picture_.width / 2.0, 20, PictureShape::Anchor::Middle).bold = true;
    picture_.shapes.back().font_size = kTitleFontSize;
    double y = kTitleHeight;
    for (Panel& panel : layout_.panels) {
      // Set before the panel is written, since RowMiddle measures from it.
      panel.top = y + kPanelTitleHeight;
      WritePanel(panel);
      y = panel.top + row_height_ * panel.rows + kAxisHeight;
    }
    for (Legend& legend : layout_.legends) {
      legend.top = y;
      WriteLegend(legend);
      y += ChartLayout::LegendHeight(legend);
    }
    // y moves down before each text is placed, so the first line does not sit on the legend's
    // lower edge.
    for (const std::string& line : layout_.caption_lines)
      Text("caption", line, layout_.left, y += kCaptionLine);
  }

 private:
  // Callers finish with the returned reference before they add another shape, as a growing list
  // may move its elements.
  PictureShape& Add(PictureShape::Kind kind, const char* css_class) {
    PictureShape& shape = picture_.shapes.emplace_back();
    shape.kind = kind;
    shape.css_class = css_class;
    return shape;
  }
  PictureShape& Text(const char* css_class, std::string text, double x, double y,
                     PictureShape::Anchor anchor = PictureShape::Anchor::Start) {
    PictureShape& shape = Add(PictureShape::Kind::Text, css_class);
    shape.text = std::move(text);
    shape.x = x;
    shape.y = y;
    shape.fill = kChartText;
    shape.font_size = kFontSize;
    shape.anchor = anchor;
    return shape;
  }
  PictureShape& Line(const char* css_class, double x1, double y1, double x2, double y2, std::uint32_t color,
                     double width) {
    PictureShape& shape = Add(PictureShape::Kind::Line, css_class);
    shape.x = x1;
    shape.y = y1;
    // A line keeps its end as an offset from its start, which may be negative: from y 50 up to y
    // 20 the height is -30.
    shape.width = x2 - x1;
    shape.height = y2 - y1;
    shape.stroke = color;
    shape.stroke_width = width;
    return shape;
  }
  PictureShape& Rect(const char* css_class, double x, double y, double width, double height) {
    PictureShape& shape = Add(PictureShape::Kind::Rect, css_class);
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    return shape;
  }

  // Maps time linearly onto the plot: with left 80, right 980 and makespan 300, time 100 falls at
  // 380. A makespan of 0 puts everything at the left edge instead of dividing by it.
  double X(std::int64_t time) const {
    const double left = layout_.left, right = layout_.right;
    return layout_.makespan > 0 ? left + (right - left) * double(time) / double(layout_.makespan) : left;
  }
  // The same operation has a different row in each panel. With top 50 and rows of 20, job 2 has
  // its middle at 50 + 20 * 2.5 = 100.
  double RowMiddle(const Panel& panel, const ScheduledOperation& o) const {
    return panel.top + row_height_ * ((panel.by_job ? o.job : o.machine) + 0.5);
  }

  void WritePanel(const Panel& panel) {
    const double left = layout_.left, right = layout_.right;
    const double bottom = panel.top + row_height_ * panel.rows;
    Text("panel-title", ChartLayout::PanelTitle(panel), left, panel.top - 6).bold = true;
    // Time ticks and grid lines.
    const std::int64_t step =
        TickStep(std::max<std::int64_t>(layout_.makespan, 1), (right - left) / layout_.tick_spacing);
    // The makespan gets a tick only when it is a multiple of the step: 230 with a step of 50 ends
    // at 200.
    for (std::int64_t t = 0; t <= layout_.makespan; t += step) {
      Line("grid", X(t), panel.top, X(t), bottom + 4, kChartGrid, 1);
      Text("tick", N(t), X(t), bottom + 17, PictureShape::Anchor::Middle);
    }
    Text("axis-title", "time", (left + right) / 2, bottom + 34, PictureShape::Anchor::Middle);
    // Row labels: every row where the rows are high enough, else every k-th.
    const int every =
        row_height_ >= kRowLabelHeight ? 1 : int(std::ceil(kRowLabelHeight / std::max(row_height_, 0.01)));
    // Rows 4 pixels high give ceil(15 / 4) = 4, so rows 0, 4, 8 and so on are labelled. The floor
    // of 0.01 keeps a row height of 0 from being a divisor.
    for (int row = 0; row < panel.rows; row += every)
      Text("row-label", RowLabel(panel.by_job, row), left - 6, panel.top + row_height_ * (row + 0.5) + 4,
           PictureShape::Anchor::End);
    Text("axis-title", ChartLayout::AxisTitle(panel), kMargin + 10, (panel.top + bottom) / 2,
         PictureShape::Anchor::Middle)
        .vertical = true;
    PictureShape& frame = Rect("frame", left, panel.top, right - left, bottom - panel.top);
    frame.filled = false;
    frame.stroke_width = 1;

    const auto& ops = chart_.operations;
    // The path is a list of indices; one flag per operation saves searching it for each bar.
    std::vector<bool> critical(ops.size(), false);
    for (const std::size_t i : drawing_.critical_path) critical[i] = true;
    const double bar = row_height_ * kBarShare;
    const bool outlined = bar >= kOutlinedGanttBarHeight;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const ScheduledOperation& o = ops[i];
      PictureShape& shape = Rect(critical[i] ? "operation critical" : "operation", X(o.start),
                                 RowMiddle(panel, o) - bar / 2, X(o.end) - X(o.start), bar);
      shape.fill = colors_[std::size_t(panel.coloured_by_job ? o.job : o.machine)];
      // Critical bars get their thick outline at any height, while the others lose theirs when the
      // bars are low.
      if (critical[i]) {
        shape.stroke = kChartText;
        shape.stroke_width = 3;
      } else if (outlined) {
        shape.stroke = kChartOutline;
        shape.stroke_width = 1;
      }
      shape.title = "job " + std::to_string(o.job) + ", operation " + std::to_string(o.operation) +
                    ", machine " + std::to_string(o.machine) + ": start " + N(o.start) + ", end " + N(o.end) +
                    ", duration " + N(o.end - o.start);
    }
    // The critical path's steps from one row to another; on one row the bars touch.
    const auto& path = drawing_.critical_path;
    // Starting at 1 pairs each operation with the one before it, so a path of none or one draws
    // nothing. A step between two jobs on one machine gets a line in the job panel only.
    for (std::size_t k = 1; k < path.size(); ++k) {
      const ScheduledOperation &from = ops[path[k - 1]], &to = ops[path[k]];
      if (RowMiddle(panel, from) != RowMiddle(panel, to))
        Line("critical-link", X(from.end), RowMiddle(panel, from), X(to.start), RowMiddle(panel, to),
             kChartText, 2);
    }
  }

  void WriteLegend(const Legend& legend) {
    Text("legend-title", ChartLayout::LegendTitle(legend), layout_.left, legend.top + 14);
    for (int i = 0; i < legend.entries; ++i) {
      const int line = i / legend.per_line, place = i % legend.per_line;
      const double x = layout_.left + legend.entry_width * place;
      const double y = legend.top + kLegendLine * (line + 1);
      PictureShape& swatch = Rect("legend-swatch", x, y + 4, kSwatchWidth, kSwatchHeight);
      // The index is the job's or machine's number, as for the bars, which keeps swatch and bar
      // the same colour.
      swatch.fill = colors_[std::size_t(i)];
      swatch.stroke = kChartOutline;
      swatch.stroke_width = 1;
      Text("legend", RowLabel(legend.of_jobs, i), x + kSwatchWidth + kSwatchGap, y + 14);
    }
  }

  const ScheduleChart& chart_;
  ScheduleDrawing& drawing_;
  VectorPicture& picture_;
  ChartLayout layout_;
  std::vector<std::uint32_t> colors_;
  double row_height_ = 0;
};

}  // namespace

ScheduleDrawing DrawSchedule(const ScheduleChart& chart) {
  ScheduleDrawing drawing;
  ChartWriter(chart, drawing).Write();
  return drawing;
}

ScheduleSize SmallestScheduleSize(const ScheduleChart& chart) {
  ChartLayout layout(chart);
  const int width = int(std::ceil(layout.SmallestWidth()));
  // Height is measured at the wider of the two widths, where texts wrap less. With a least width
  // of 400 and a chart width of 900, the result is 400 with the height needed at 900.
  layout.Fit(std::max(width, chart.width));
  return {width, int(std::ceil(layout.HeightBesideRows() + layout.LeastRowHeight() * layout.Rows()))};
}
