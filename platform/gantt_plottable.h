// The plottable of a Gantt series: filled rectangles from start to end (keys)
// on their rows (values), outlined thin and dark where they are high enough,
// without lines or marks.
#pragma once

#include <qcustomplot.h>

#include <vector>

#include "platform/chart.h"
#include "platform/chart_plottable.h"

class ChartPlot;

class GanttPlottable : public QCPAbstractPlottable, public ChartPlottable {
 public:
  // A bar's height in row units; the rest of the row separates the rows.
  static constexpr double kBarHeight = 0.6;

  explicit GanttPlottable(ChartPlot* plot);

  void Add(const TGanttBar& bar);
  void Clear();
  int Count() const { return int(bars_.size()); }
  const TGanttBar& Bar(int index) const { return bars_.at(index); }
  // The pen that outlines a bar at the axes' present scale: thin and dark,
  // none for a bar lower than kOutlinedGanttBarHeight pixels or one that
  // only makes room on the axes.
  QPen Outline(const TGanttBar& bar) const;

  DataExtent KeyExtent() const override { return key_extent_; }
  DataExtent ValueExtent() const override { return value_extent_; }
  void AddLabelsTo(PointLabelTicker& key_labels, PointLabelTicker& value_labels) const override;

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                         const QCPRange& inKeyRange) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  QColor ColorOf(const TGanttBar& bar) const;

  ChartPlot* plot_;
  std::vector<TGanttBar> bars_;
  DataExtent key_extent_;    // from the earliest start to the latest end; its times
  DataExtent value_extent_;  // from the lowest bar's bottom to the highest bar's top
};
