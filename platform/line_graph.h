// The plottable of a line series: a polyline through points kept in ascending
// x order, with their labels and colours.
#pragma once

#include <qcustomplot.h>

#include <vector>

#include "platform/chart.h"
#include "platform/chart_plottable.h"

class ChartPlot;

class LineGraph : public QCPGraph, public ChartPlottable {
 public:
  explicit LineGraph(ChartPlot* plot);

  // Appending in ascending x order costs O(1); a point out of order is
  // inserted at its place.
  void Add(const TChartPoint& point);
  void Clear();
  int Count() const { return int(points_.size()); }
  const TChartPoint& Point(int index) const { return points_.at(index); }

  DataExtent KeyExtent() const override { return x_extent_; }
  DataExtent ValueExtent() const override { return y_extent_; }
  void AddLabelsTo(PointLabelTicker& key_labels, PointLabelTicker& value_labels) const override;

 private:
  ChartPlot* plot_;
  std::vector<TChartPoint> points_;
  DataExtent x_extent_;
  DataExtent y_extent_;
};
