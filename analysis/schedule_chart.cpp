#include "analysis/schedule_chart.h"

#include <algorithm>
#include <cmath>

#include "init/job_color.h"
#include "platform/chart.h"

namespace {

// The window's job colours differ from one another up to this job; job 42
// is job 0's red again.
constexpr int kDistinctWindowColors = 42;

constexpr int kDefaultWidth = 1000;
constexpr double kDefaultRowHeight = 20;
constexpr double kFontSize = 12;
constexpr double kCharWidth = 7;  // an average glyph of kFontSize, for the layout
constexpr double kTitleHeight = 30;
constexpr double kPanelTitleHeight = 20;
constexpr double kAxisHeight = 40;  // the tick labels and the axis title under a panel
constexpr double kLegendLine = 20;
constexpr double kLegendItemWidth = 54;
constexpr double kCaptionHeight = 24;
constexpr double kMargin = 12;
constexpr double kBarShare = 0.7;       // of a row's height; the rest separates the rows
constexpr double kRowLabelHeight = 12;  // a row lower than this does not label every row

std::string N(std::int64_t value) { return std::to_string(value); }

double Distance(std::uint32_t a, std::uint32_t b) {
  const double dr = double(RedOf(a)) - RedOf(b), dg = double(GreenOf(a)) - GreenOf(b),
               db = double(BlueOf(a)) - BlueOf(b);
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// A colour of the given hue (degrees), saturation and value.
std::uint32_t FromHsv(double hue, double saturation, double value) {
  const double c = value * saturation, h = hue / 60, x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1)
    r = c, g = x;
  else if (h < 2)
    r = x, g = c;
  else if (h < 3)
    g = c, b = x;
  else if (h < 4)
    g = x, b = c;
  else if (h < 5)
    r = x, b = c;
  else
    r = c, b = x;
  const double m = value - c;
  return RGBColor(int(std::lround((r + m) * 255)), int(std::lround((g + m) * 255)),
                  int(std::lround((b + m) * 255)));
}

// A tick step of 1, 2 or 5 times a power of ten that puts at most `most`
// ticks on the range.
std::int64_t TickStep(std::int64_t range, double most) {
  for (std::int64_t power = 1;; power *= 10)
    for (const std::int64_t factor : {1, 2, 5})
      if (double(range) / double(power * factor) <= most) return power * factor;
}

struct Panel {
  bool by_job;
  int rows;
  double top;  // of its first row, in pixels
};

class ChartWriter {
 public:
  ChartWriter(const ScheduleChart& chart, ScheduleDrawing& drawing)
      : chart_(chart), drawing_(drawing), picture_(drawing.picture) {}

  void Write() {
    for (const ScheduledOperation& o : chart_.operations) {
      jobs_ = std::max(jobs_, o.job + 1);
      machines_ = std::max(machines_, o.machine + 1);
      makespan_ = std::max(makespan_, o.end);
    }
    colors_ = ScheduleJobColors(jobs_);
    if (chart_.critical_path) drawing_.critical_path = CriticalPath(chart_.operations);
    Caption();
    Layout();
    Text("title", chart_.title, picture_.width / 2.0, 20, PictureShape::Anchor::Middle).bold = true;
    picture_.shapes.back().font_size = 15;
    for (const Panel& panel : panels_) WritePanel(panel);
    WriteLegend();
    Text("caption", drawing_.caption, left_, picture_.height - kCaptionHeight / 2 + 4);
  }

 private:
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
    shape.fill = 0x000000;
    shape.font_size = kFontSize;
    shape.anchor = anchor;
    return shape;
  }
  PictureShape& Line(const char* css_class, double x1, double y1, double x2, double y2, std::uint32_t color,
                     double width) {
    PictureShape& shape = Add(PictureShape::Kind::Line, css_class);
    shape.x = x1;
    shape.y = y1;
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

  void Caption() {
    std::string caption = "makespan " + N(makespan_);
    if (chart_.critical_path) {
      const std::size_t count = drawing_.critical_path.size();
      caption += count == 0 ? "; critical path: none, every chain of operations waits somewhere"
                            : "; critical path (bold, joined by lines): " + std::to_string(count) +
                                  (count == 1 ? " operation" : " operations") + ", length " + N(makespan_) +
                                  ", the makespan";
    }
    drawing_.caption = caption;
  }

  void Layout() {
    if (chart_.rows != ScheduleRows::Machine) panels_.push_back({true, jobs_, 0});
    if (chart_.rows != ScheduleRows::Job) panels_.push_back({false, machines_, 0});
    picture_.width = chart_.width > 0 ? chart_.width : kDefaultWidth;
    const int widest_label = int(std::to_string(std::max(jobs_, machines_) - 1).size()) + 1;
    left_ = kMargin + 18 + widest_label * kCharWidth + 8;  // the axis title, the labels, the ticks
    right_ = double(picture_.width) - kMargin;
    const double legend_width = std::max(kLegendItemWidth, right_ - left_);
    per_legend_line_ = std::max(1, int(legend_width / kLegendItemWidth));
    const double legend_height = kLegendLine * std::ceil(double(jobs_) / per_legend_line_) + 6;
    int rows = 0;
    for (const Panel& panel : panels_) rows += panel.rows;
    const double fixed = kTitleHeight + double(panels_.size()) * (kPanelTitleHeight + kAxisHeight) +
                         legend_height + kCaptionHeight;
    if (chart_.height > 0) {
      picture_.height = chart_.height;
      row_height_ = std::max(0.0, (double(picture_.height) - fixed) / std::max(rows, 1));
    } else {
      row_height_ = kDefaultRowHeight;
      picture_.height = int(std::ceil(fixed + row_height_ * rows));
    }
    double y = kTitleHeight;
    for (Panel& panel : panels_) {
      panel.top = y + kPanelTitleHeight;
      y = panel.top + row_height_ * panel.rows + kAxisHeight;
    }
    legend_top_ = y;
  }

  double X(std::int64_t time) const {
    return makespan_ > 0 ? left_ + (right_ - left_) * double(time) / double(makespan_) : left_;
  }
  double RowMiddle(const Panel& panel, const ScheduledOperation& o) const {
    return panel.top + row_height_ * ((panel.by_job ? o.job : o.machine) + 0.5);
  }

  void WritePanel(const Panel& panel) {
    const double bottom = panel.top + row_height_ * panel.rows;
    const char* const row_name = panel.by_job ? "job" : "machine";
    Text("panel-title", panel.by_job ? "By job" : "By machine", left_, panel.top - 6).bold = true;
    // Time ticks and grid lines.
    const std::int64_t step = TickStep(std::max<std::int64_t>(makespan_, 1), (right_ - left_) / 70);
    for (std::int64_t t = 0; t <= makespan_; t += step) {
      Line("grid", X(t), panel.top, X(t), bottom + 4, 0xD0D0D0, 1);
      Text("tick", N(t), X(t), bottom + 17, PictureShape::Anchor::Middle);
    }
    Text("axis-title", "time", (left_ + right_) / 2, bottom + 34, PictureShape::Anchor::Middle);
    // Row labels: every row where the rows are high enough, else every k-th.
    const int every =
        row_height_ >= kRowLabelHeight ? 1 : int(std::ceil(kRowLabelHeight / std::max(row_height_, 0.01)));
    for (int row = 0; row < panel.rows; row += every)
      Text("row-label", (panel.by_job ? "J" : "M") + std::to_string(row), left_ - 6,
           panel.top + row_height_ * (row + 0.5) + 4, PictureShape::Anchor::End);
    Text("axis-title", row_name, kMargin + 10, (panel.top + bottom) / 2, PictureShape::Anchor::Middle)
        .vertical = true;
    PictureShape& frame = Rect("frame", left_, panel.top, right_ - left_, bottom - panel.top);
    frame.filled = false;
    frame.stroke_width = 1;

    const auto& ops = chart_.operations;
    std::vector<bool> critical(ops.size(), false);
    for (const std::size_t i : drawing_.critical_path) critical[i] = true;
    const double bar = row_height_ * kBarShare;
    const bool outlined = bar >= kOutlinedGanttBarHeight;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const ScheduledOperation& o = ops[i];
      PictureShape& shape = Rect(critical[i] ? "operation critical" : "operation", X(o.start),
                                 RowMiddle(panel, o) - bar / 2, X(o.end) - X(o.start), bar);
      shape.fill = colors_[std::size_t(o.job)];
      if (critical[i]) {
        shape.stroke_width = 3;
      } else if (outlined) {
        shape.stroke = 0x202020;
        shape.stroke_width = 1;
      }
      shape.title = "job " + std::to_string(o.job) + ", operation " + std::to_string(o.operation) +
                    ", machine " + std::to_string(o.machine) + ": start " + N(o.start) + ", end " + N(o.end) +
                    ", duration " + N(o.end - o.start);
    }
    // The critical path's steps from one row to another; on one row the bars touch.
    const auto& path = drawing_.critical_path;
    for (std::size_t k = 1; k < path.size(); ++k) {
      const ScheduledOperation &from = ops[path[k - 1]], &to = ops[path[k]];
      if (RowMiddle(panel, from) != RowMiddle(panel, to))
        Line("critical-link", X(from.end), RowMiddle(panel, from), X(to.start), RowMiddle(panel, to),
             0x000000, 2);
    }
  }

  void WriteLegend() {
    Text("legend", "jobs", left_ - 6, legend_top_ + 14, PictureShape::Anchor::End);
    for (int j = 0; j < jobs_; ++j) {
      const int line = j / per_legend_line_, place = j % per_legend_line_;
      const double x = left_ + kLegendItemWidth * place;
      const double y = legend_top_ + kLegendLine * line;
      PictureShape& swatch = Rect("legend-swatch", x, y + 4, 14, 12);
      swatch.fill = colors_[std::size_t(j)];
      swatch.stroke = 0x202020;
      swatch.stroke_width = 1;
      Text("legend", "J" + std::to_string(j), x + 18, y + 14);
    }
  }

  const ScheduleChart& chart_;
  ScheduleDrawing& drawing_;
  VectorPicture& picture_;
  int jobs_ = 0, machines_ = 0;
  std::int64_t makespan_ = 0;
  std::vector<std::uint32_t> colors_;
  std::vector<Panel> panels_;
  double left_ = 0, right_ = 0, row_height_ = 0, legend_top_ = 0;
  int per_legend_line_ = 1;
};

}  // namespace

std::vector<std::uint32_t> ScheduleJobColors(int jobs) {
  std::vector<std::uint32_t> colors;
  for (int j = 0; j < std::min(jobs, kDistinctWindowColors); ++j) colors.push_back(JobColor(j));
  // Beyond them, hues by the golden angle at a few saturations and values,
  // each far enough from every colour taken; the distance asked for shrinks
  // when no candidate keeps it.
  double apart = 60;
  for (int candidate = 0; int(colors.size()) < jobs; ++candidate) {
    if (candidate > 0 && candidate % 720 == 0) apart *= 0.8;
    static constexpr double kSaturations[] = {0.85, 0.5, 1.0}, kValues[] = {0.8, 0.55, 0.95};
    const std::uint32_t color = FromHsv(std::fmod(candidate * 137.50776, 360), kSaturations[candidate % 3],
                                        kValues[(candidate / 3) % 3]);
    bool far = true;
    for (const std::uint32_t taken : colors) far = far && Distance(color, taken) >= apart;
    if (far) colors.push_back(color);
  }
  return colors;
}

ScheduleDrawing DrawSchedule(const ScheduleChart& chart) {
  ScheduleDrawing drawing;
  ChartWriter(chart, drawing).Write();
  return drawing;
}
