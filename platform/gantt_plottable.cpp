/*
 * Draws the bars of a Gantt series and reports how much of the axes they need. Add stores a bar,
 * widens both extents and labels its row, so the full ranges are ready without another pass over
 * the bars. Drawing then works from the stored bars at the axes' present scale, taking colour and
 * outline from ColorOf and Outline.
 */
#include "platform/gantt_plottable.h"

#include <cmath>

#include "platform/chart_plot.h"
#include "platform/point_label_ticker.h"
#include "platform/qt_bridge.h"

namespace {

QCPRange RangeOf(const DataExtent& extent, bool& found) {
  found = !extent.Empty();
  return found ? QCPRange(extent.Min, extent.Max) : QCPRange();
}

// Zero belongs to neither sign, so it is left out of both one-sided ranges.
bool InSignDomain(double value, QCP::SignDomain domain) {
  return domain == QCP::sdBoth || (domain == QCP::sdPositive ? value > 0 : value < 0);
}

// A bar in the chart's background colour cannot be seen: the window adds such
// bars only to make room on the axes. It gets no outline, which would show
// it, and its start and end are not times of the schedule.
bool MakesRoomOnly(const TGanttBar& bar) { return bar.Color == clBtnFace; }

}  // namespace

GanttPlottable::GanttPlottable(ChartPlot* plot)
    : QCPAbstractPlottable(plot->xAxis, plot->yAxis), plot_(plot) {
  setSelectable(QCP::stNone);
  // Crisp bar edges, as a desktop chart draws them.
  setAntialiased(false);
}

void GanttPlottable::Add(const TGanttBar& bar) {
  bars_.push_back(bar);
  for (double key : {bar.Start, bar.End}) {
    if (MakesRoomOnly(bar)) {
      key_extent_.Reach(key);
    } else {
      key_extent_.Include(key);
    }
  }
  // A bar is centred on its row: at Y 2 it covers 1.7 to 2.3.
  value_extent_.Include(bar.Y - kBarHeight / 2);
  value_extent_.Include(bar.Y + kBarHeight / 2);
  plot_->LeftLabels().Add(bar.Y, ToQString(bar.Label));
}

void GanttPlottable::Clear() {
  bars_.clear();
  key_extent_ = {};
  value_extent_ = {};
  // Comes last, so the axes are relabelled when this series is already empty.
  plot_->RelabelAxes();
}

void GanttPlottable::AddLabelsTo(PointLabelTicker&, PointLabelTicker& value_labels) const {
  for (const TGanttBar& bar : bars_) value_labels.Add(bar.Y, ToQString(bar.Label));
}

// A negative distance tells QCustomPlot that the point does not hit this plottable.
double GanttPlottable::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

// QCustomPlot's own rescaling asks for one sign only on logarithmic axes.
QCPRange GanttPlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
  if (inSignDomain == QCP::sdBoth) return RangeOf(key_extent_, foundRange);
  DataExtent extent;
  for (const TGanttBar& bar : bars_) {
    for (double key : {bar.Start, bar.End}) {
      // Each end is tested alone: for the positive domain a bar from -1 to 3 adds only 3. If no
      // end qualifies, the extent stays empty and foundRange becomes false.
      if (InSignDomain(key, inSignDomain)) extent.Include(key);
    }
  }
  return RangeOf(extent, foundRange);
}

QCPRange GanttPlottable::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                       const QCPRange&) const {
  // The key range asked for is ignored, so the result covers the rows of all bars, not just those
  // within it.
  if (inSignDomain == QCP::sdBoth) return RangeOf(value_extent_, foundRange);
  DataExtent extent;
  for (const TGanttBar& bar : bars_) {
    for (double value : {bar.Y - kBarHeight / 2, bar.Y + kBarHeight / 2}) {
      if (InSignDomain(value, inSignDomain)) extent.Include(value);
    }
  }
  return RangeOf(extent, foundRange);
}

QColor GanttPlottable::ColorOf(const TGanttBar& bar) const {
  // clTeeColor stands for the series' own colour, taken from its pen, which also fills the legend
  // icon.
  return bar.Color == clTeeColor ? pen().color() : ToQColor(bar.Color);
}

QPen GanttPlottable::Outline(const TGanttBar& bar) const {
  // Measures the bar height in pixels at the current zoom, so outlines can come and go as the axis
  // is rescaled. Pixel positions may fall as values rise, hence the absolute value.
  const double height = std::abs(valueAxis()->coordToPixel(kBarHeight) - valueAxis()->coordToPixel(0));
  return MakesRoomOnly(bar) || height < kOutlinedGanttBarHeight ? QPen(Qt::NoPen) : QPen(Qt::black, 1);
}

void GanttPlottable::draw(QCPPainter* painter) {
  applyDefaultAntialiasingHint(painter);
  const QCPRange keys = keyAxis()->range();
  for (const TGanttBar& bar : bars_) {
    // Skips bars wholly outside the visible keys, whichever end comes first. With 10 to 20
    // visible, a bar from 3 to 9 is skipped, but one from 3 to 10 touches the edge and is drawn.
    if (std::max(bar.Start, bar.End) < keys.lower || std::min(bar.Start, bar.End) > keys.upper) continue;
    const QPointF corner = coordsToPixels(bar.Start, bar.Y - kBarHeight / 2);
    const QPointF opposite = coordsToPixels(bar.End, bar.Y + kBarHeight / 2);
    painter->setPen(Outline(bar));
    painter->setBrush(ColorOf(bar));
    // The corners may come out in either order on the screen; normalizing gives the rectangle a
    // positive width and height.
    painter->drawRect(QRectF(corner, opposite).normalized());
  }
}

void GanttPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  painter->fillRect(rect, pen().color());
}
