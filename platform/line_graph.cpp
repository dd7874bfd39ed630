/*
 * Holds a line series twice, in points_ for access by index and for labels, and in the QCPGraph
 * data for drawing. Add and Clear must change both, and the extents with them.
 */
#include "platform/line_graph.h"

#include <algorithm>

#include "platform/chart_plot.h"
#include "platform/point_label_ticker.h"
#include "platform/qt_bridge.h"

LineGraph::LineGraph(ChartPlot* plot) : QCPGraph(plot->xAxis, plot->yAxis), plot_(plot) {
  setLineStyle(lsLine);
  setScatterStyle(QCPScatterStyle::ssNone);
}

void LineGraph::Add(const TChartPoint& point) {
  if (points_.empty() || points_.back().X <= point.X) {
    points_.push_back(point);
  } else {
    // upper_bound places the point after those with an equal X, as appending does: with X at 1, 3,
    // 3, 5, a new 3 goes in at index 3.
    const auto at = std::upper_bound(points_.begin(), points_.end(), point.X,
                                     [](double x, const TChartPoint& p) { return x < p.X; });
    points_.insert(at, point);
  }
  addData(point.X, point.Y);
  x_extent_.Include(point.X);
  y_extent_.Include(point.Y);
  plot_->BottomLabels().Add(point.X, ToQString(point.Label));
}

void LineGraph::Clear() {
  data()->clear();
  points_.clear();
  x_extent_ = {};
  y_extent_ = {};
  plot_->RelabelAxes();
}

void LineGraph::AddLabelsTo(PointLabelTicker& key_labels, PointLabelTicker&) const {
  for (const TChartPoint& point : points_) key_labels.Add(point.X, ToQString(point.Label));
}
