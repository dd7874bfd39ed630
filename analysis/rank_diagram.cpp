/*
 * Draws the critical-difference diagram as a list of line and text shapes, and finds the groups of
 * setups to join by bars. Both rest on ByRank, which orders the setups' places by mean rank.
 * Diagram::Draw first measures the labels, from them fixes the picture's width and the axis's
 * ends, and then places everything through X, which maps a rank to a horizontal position. The
 * height comes last, as it depends on the number of groups and rows.
 */
#include "analysis/rank_diagram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/number_text.h"
#include "platform/report_plot.h"
#include "records/csv_text.h"

namespace {

constexpr double kMargin = 12;
constexpr double kLabelGap = 26;    // between a label and the axis's end
constexpr double kRankWidth = 34;   // the least room of a rank on the axis
constexpr double kRowHeight = 20;   // of a setup's label
constexpr double kGroupHeight = 7;  // of a bar of setups not told apart
constexpr double kFontSize = 13;

std::vector<int> ByRank(const std::vector<double>& mean_ranks) {
  std::vector<int> order(mean_ranks.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so setups of equal mean rank keep the order they were given in: ranks 2.5, 1, 2.5 give
  // the places 1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return mean_ranks[a] < mean_ranks[b]; });
  return order;
}

// Serves one drawing: Draw appends to picture_, so a second call would add the shapes again. It
// refers to the caller's RankDiagram, which must outlive it.
class Diagram {
 public:
  explicit Diagram(const RankDiagram& diagram) : diagram_(diagram), order_(ByRank(diagram.mean_ranks)) {}

  VectorPicture Draw() {
    // With an odd count the left side takes the extra setup: 5 setups give 3 at the left and 2 at
    // the right.
    const std::size_t count = order_.size(), left_count = (count + 1) / 2;
    double left_width = 0, right_width = 0;
    for (std::size_t k = 0; k < count; ++k) {
      double& side = k < left_count ? left_width : right_width;
      // Measures the same text at the same size as the labels drawn below; a change to one must be
      // made to the other, or labels leave the picture.
      side = std::max(side, PictureTextWidth(Label(order_[k]), kFontSize));
    }
    // The axis runs from rank 1 to the last rank, or as far as the critical
    // difference reaches from rank 1.
    last_rank_ = std::max(double(count), std::ceil(1 + diagram_.critical_difference));
    const double least_span = kRankWidth * (last_rank_ - 1);
    const double sides = 2 * (kMargin + kLabelGap) + left_width + right_width;
    // When kReportPlotWidth is the larger, the spare room goes to the axis, as its right end is
    // taken from the final width.
    picture_.width = int(std::ceil(std::max(double(kReportPlotWidth), sides + least_span)));
    axis_left_ = kMargin + left_width + kLabelGap;
    axis_right_ = double(picture_.width) - kMargin - right_width - kLabelGap;

    // The reference that Text returns points into picture_.shapes and is valid until the next
    // shape is added, so it is used at once.
    Text("title", diagram_.title, double(picture_.width) / 2, 20, PictureShape::Anchor::Middle, 15).bold =
        true;
    CriticalDifference(44);
    const double axis = 76;
    Line(axis_left_, axis, axis_right_ - axis_left_, 0, 1.5);
    for (int rank = 1; rank <= int(last_rank_); ++rank) {
      Line(X(rank), axis - 5, 0, 5, 1.5);
      Text("tick", std::to_string(rank), X(rank), axis - 9, PictureShape::Anchor::Middle, 12);
    }
    const std::vector<std::vector<int>> groups =
        TiedGroups(diagram_.mean_ranks, diagram_.critical_difference);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const double y = axis + 10 + double(g) * kGroupHeight;
      // A group is in rank order, so its first and last setups are the ends of the bar. The 4
      // units added on both sides let it reach past the setups' vertical lines.
      const double from = X(diagram_.mean_ranks[std::size_t(groups[g].front())]) - 4;
      const double to = X(diagram_.mean_ranks[std::size_t(groups[g].back())]) + 4;
      Line(from, y, to - from, 0, 3);
    }
    // The rows start below the last bar: two groups put the first row at 76 + 10 + 14 + 14 = 114.
    const double first_row = axis + 10 + double(groups.size()) * kGroupHeight + 14;
    for (std::size_t k = 0; k < count; ++k) {
      const int setup = order_[k];
      const bool left = k < left_count;
      // The outermost ranks nearest the axis, so that no two lines cross.
      const std::size_t row = left ? k : count - 1 - k;
      const double y = first_row + double(row) * kRowHeight;
      const double x = X(diagram_.mean_ranks[std::size_t(setup)]);
      Line(x, axis, 0, y - axis, 1);
      const double end = left ? axis_left_ - kLabelGap / 2 : axis_right_ + kLabelGap / 2;
      // The line is given by its left end and a width that is not negative, whichever side the
      // label is on.
      Line(std::min(x, end), y, std::abs(end - x), 0, 1);
      Text("setup", Label(setup), left ? end - 4 : end + 4, y + 4,
           left ? PictureShape::Anchor::End : PictureShape::Anchor::Start, kFontSize);
    }
    // The left side has at least as many rows as the right and so sets the height. The unsigned
    // subtraction needs at least one setup.
    picture_.height = int(std::ceil(first_row + double(left_count - 1) * kRowHeight + 16));
    return picture_;
  }

 private:
  std::string Label(int setup) const {
    return diagram_.labels[std::size_t(setup)] + " (" +
           FixedText(diagram_.mean_ranks[std::size_t(setup)], 2) + ")";
  }
  // Linear from rank 1 at axis_left_ to last_rank_ at axis_right_. Draw sets these three before
  // its first call.
  double X(double rank) const {
    return axis_left_ + (rank - 1) / (last_rank_ - 1) * (axis_right_ - axis_left_);
  }

  // The critical difference to scale from rank 1, named above it.
  void CriticalDifference(double y) {
    const double from = X(1), to = X(1 + diagram_.critical_difference);
    Line(from, y, to - from, 0, 1.5);
    Line(from, y - 4, 0, 8, 1.5);
    Line(to, y - 4, 0, 8, 1.5);
    Text("critical-difference", "critical difference " + FixedText(diagram_.critical_difference, 2), from,
         y - 8, PictureShape::Anchor::Start, 12);
  }

  // Width and height are the offsets from the start to the end of the line, so one of them is 0
  // for the upright and level lines drawn here.
  void Line(double x, double y, double width, double height, double stroke) {
    PictureShape shape;
    shape.kind = PictureShape::Kind::Line;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.stroke = 0x1B1B1B;
    shape.stroke_width = stroke;
    picture_.shapes.push_back(shape);
  }

  PictureShape& Text(const char* css_class, const std::string& text, double x, double y,
                     PictureShape::Anchor anchor, double size) {
    PictureShape shape;
    shape.kind = PictureShape::Kind::Text;
    shape.css_class = css_class;
    shape.text = text;
    shape.x = x;
    shape.y = y;
    shape.anchor = anchor;
    shape.font_size = size;
    shape.fill = 0x1B1B1B;
    picture_.shapes.push_back(shape);
    return picture_.shapes.back();
  }

  const RankDiagram& diagram_;
  const std::vector<int> order_;
  VectorPicture picture_;
  double last_rank_ = 2, axis_left_ = 0, axis_right_ = 0;
};

}  // namespace

// Tries each setup in rank order as the best of a group and extends it as far as the critical
// difference allows. Groups may overlap: ranks 1.2, 1.9, 2.6, 4.3 with a difference of 1 give {0,
// 1} and {1, 2}, as 2.6 is too far from 1.2, and 4.3 stands alone.
std::vector<std::vector<int>> TiedGroups(const std::vector<double>& mean_ranks, double critical_difference) {
  const std::vector<int> order = ByRank(mean_ranks);
  std::vector<std::vector<int>> groups;
  std::size_t previous_end = 0;
  for (std::size_t first = 0; first < order.size(); ++first) {
    std::size_t end = first + 1;
    // Comparing with the group's best is enough, since the ranks ascend and no two members lie
    // further apart. A distance equal to the critical difference still counts as tied.
    while (end < order.size() &&
           mean_ranks[std::size_t(order[end])] - mean_ranks[std::size_t(order[first])] <= critical_difference)
      ++end;
    // A group that ends where the one before ended lies inside it.
    if (end - first < 2 || end <= previous_end) continue;
    groups.emplace_back(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(end));
    previous_end = end;
  }
  return groups;
}

VectorPicture DrawRankDiagram(const RankDiagram& diagram) { return Diagram(diagram).Draw(); }
