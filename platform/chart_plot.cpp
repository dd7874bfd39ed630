#include "platform/chart_plot.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QRubberBand>
#include <QSvgGenerator>
#include <QWheelEvent>
#include <cmath>

#include "platform/chart_plottable.h"
#include "platform/menus.h"
#include "platform/qt_bridge.h"

namespace {

// Layout sections that should take no more than their contents need.
constexpr double kShrinkStretch = 1e-4;
// Pixels between the legend and what is beside it.
constexpr int kLegendSpacing = 6;
// One wheel notch scales both axes by this factor (zooming in on a turn away
// from the user).
constexpr double kWheelZoomFactor = 0.85;

QCPRange AutomaticRange(const DataExtent& extent) {
  if (extent.Empty()) return QCPRange(0, 1);
  if (extent.Min == extent.Max) return QCPRange(extent.Min - 1, extent.Max + 1);
  return QCPRange(extent.Min, extent.Max);
}

// Moves a layout element into a grid cell, or out of every layout when grid
// is null; an element out of the layout is not drawn.
void Place(QCPLayoutElement* element, QCPLayoutGrid* grid, int row, int column) {
  if (element->layout() == grid && (!grid || grid->element(row, column) == element)) return;
  if (element->layout()) element->layout()->take(element);
  element->setVisible(grid != nullptr);
  if (grid) grid->addElement(row, column, element);
}

// An empty grid; it gets its cells once it is in the plot layout (QCustomPlot
// cannot take in a grid with empty cells that belongs to no plot yet).
QCPLayoutGrid* NewSlot() {
  auto* slot = new QCPLayoutGrid;
  slot->setRowSpacing(0);
  slot->setColumnSpacing(0);
  slot->setAutoMargins(QCP::msNone);
  return slot;
}

}  // namespace

ChartPlot::ChartPlot(QWidget* parent)
    : QCustomPlot(parent),
      bottom_labels_(new PointLabelTicker(xAxis)),
      left_labels_(new PointLabelTicker(yAxis)),
      title_(new QCPTextElement(this, QString(), font())),
      title_row_(NewSlot()),
      top_legend_row_(NewSlot()),
      body_(NewSlot()),
      right_legend_column_(NewSlot()),
      rubber_band_(new QRubberBand(QRubberBand::Rectangle, this)) {
  SetUpLook();
  SetUpLayout();
}

ChartPlot::~ChartPlot() {
  // The title and legend are deleted with the layout only while they are in it.
  if (!title_->layout()) delete title_;
  if (legend && !legend->layout()) delete legend;
}

void ChartPlot::SetUpLook() {
  setFocusPolicy(Qt::TabFocus);
  setAutoAddPlottableToLegend(false);
  // Crisp one-pixel lines, as a desktop chart draws them.
  setNotAntialiasedElements(QCP::aeAll);
  setBackground(QBrush(ToQColor(clBtnFace)));
  axisRect()->setBackground(Qt::NoBrush);
  xAxis->setTicker(bottom_labels_);
  yAxis->setTicker(left_labels_);
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setSubTicks(false);
    axis->setTickLength(0, 4);
  }
  // The top and right axes only close the frame around the plot area.
  for (QCPAxis* axis : {xAxis2, yAxis2}) {
    axis->setVisible(true);
    axis->setTicks(false);
    axis->setTickLabels(false);
  }
  title_->setTextColor(Qt::black);
  legend->setIconSize(20, 10);
}

void ChartPlot::SetUpLayout() {
  QCPAxisRect* plot_area = axisRect();
  plotLayout()->take(plot_area);
  plotLayout()->simplify();
  plotLayout()->setRowSpacing(0);
  plotLayout()->addElement(0, 0, title_row_);
  plotLayout()->addElement(1, 0, top_legend_row_);
  plotLayout()->addElement(2, 0, body_);
  plotLayout()->setRowStretchFactors({kShrinkStretch, kShrinkStretch, 1});
  body_->addElement(0, 0, plot_area);
  body_->addElement(0, 1, right_legend_column_);
  body_->setColumnStretchFactors({1, kShrinkStretch});
  // Every slot keeps at least one (empty) cell: a grid without cells has a
  // maximum size of zero, which would cap the plot layout's width.
  title_row_->expandTo(1, 1);
  // A legend at the top stands centred, one at the right at the top.
  top_legend_row_->expandTo(1, 3);
  right_legend_column_->expandTo(2, 1);
  top_legend_row_->setColumnStretchFactors({1, kShrinkStretch, 1});
  right_legend_column_->setRowStretchFactors({kShrinkStretch, 1});
  Place(legend, nullptr, 0, 0);
  Place(title_, nullptr, 0, 0);
}

void ChartPlot::ArrangeTitleAndLegend() {
  const bool title_shown = title_visible_ && !title_->text().isEmpty();
  Place(title_, title_shown ? title_row_ : nullptr, 0, 0);

  const bool legend_shown = legend_visible_ && legend->itemCount() > 0;
  const bool at_top = legend_alignment_ == TLegendAlignment::Top;
  if (!legend_shown) {
    Place(legend, nullptr, 0, 0);
  } else if (at_top) {
    Place(legend, top_legend_row_, 0, 1);
  } else {
    Place(legend, right_legend_column_, 0, 0);
  }
  const auto fill_order = at_top ? QCPLayoutGrid::foColumnsFirst : QCPLayoutGrid::foRowsFirst;
  if (legend->fillOrder() != fill_order) legend->setFillOrder(fill_order);
  top_legend_row_->setMargins(legend_shown && at_top ? QMargins(0, kLegendSpacing, 0, 0) : QMargins());
  right_legend_column_->setMargins(legend_shown && !at_top ? QMargins(0, kLegendSpacing, kLegendSpacing, 0)
                                                           : QMargins());
}

void ChartPlot::FollowData() {
  DataExtent keys;
  DataExtent values;
  for (int i = 0; i < plottableCount(); ++i) {
    if (const auto* series = dynamic_cast<const ChartPlottable*>(plottable(i))) {
      keys.Include(series->KeyExtent());
      values.Include(series->ValueExtent());
    }
  }
  if (!zoomed_) {
    xAxis->setRange(AutomaticRange(keys));
    yAxis->setRange(AutomaticRange(values));
  }
  bottom_labels_->SetWholeNumbers(keys.AllWhole());
  left_labels_->SetWholeNumbers(values.AllWhole());
}

void ChartPlot::updateLayout() {
  layout_stale_ = false;
  ArrangeTitleAndLegend();
  FollowData();
  QCustomPlot::updateLayout();
  // The labels were thinned for the plot area of the previous layout; when
  // this layout changed its size, thin them again for the new one.
  if (bottom_labels_->NeedsNewLayout() || left_labels_->NeedsNewLayout()) QCustomPlot::updateLayout();
}

void ChartPlot::RelabelAxes() {
  bottom_labels_->Clear();
  left_labels_->Clear();
  for (int i = 0; i < plottableCount(); ++i) {
    if (const auto* series = dynamic_cast<const ChartPlottable*>(plottable(i))) {
      series->AddLabelsTo(*bottom_labels_, *left_labels_);
    }
  }
}

void ChartPlot::SetInLegend(QCPAbstractPlottable* plottable, bool shown) {
  QList<QCPAbstractPlottable*> entries;
  for (int i = 0; i < plottableCount(); ++i) {
    QCPAbstractPlottable* each = this->plottable(i);
    if (each == plottable ? shown : legend->hasItemWithPlottable(each)) entries.append(each);
  }
  legend->clearItems();
  for (QCPAbstractPlottable* each : entries) each->addToLegend();
}

QStringList ChartPlot::LegendEntries() const {
  QStringList entries;
  if (!legend_visible_) return entries;
  for (int i = 0; i < legend->itemCount(); ++i) {
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
      entries.append(item->plottable()->name());
  }
  return entries;
}

void ChartPlot::SetAxisFont(const QFont& font, const QColor& color) {
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setTickLabelFont(font);
    axis->setTickLabelColor(color);
    axis->setLabelFont(font);
    axis->setLabelColor(color);
  }
  legend->setFont(font);
  legend->setTextColor(color);
}

void ChartPlot::SetPopupMenu(TPopupMenu* menu) {
  popup_menu_ = menu;
  popup_menu_alive_ = menu ? menu->Menu() : nullptr;
}

// A hidden widget is not told of its size until it is shown; the chart is
// drawn for the size it has now.
void ChartPlot::FollowWidgetSize() {
  if (viewport() != rect()) setViewport(rect());
}

// A chart nobody can see (on a hidden page, or in a window never shown) is
// drawn once the event loop runs again, not for every repaint asked of it;
// its axes are laid out when they are asked for.
void ChartPlot::Redraw() {
  if (isVisible()) {
    FollowWidgetSize();
    replot(rpImmediateRefresh);
  } else {
    layout_stale_ = true;
    replot(rpQueuedReplot);
  }
}

void ChartPlot::EnsureLaidOut() {
  if (!layout_stale_) return;
  FollowWidgetSize();
  updateLayout();
}

QImage ChartPlot::Picture() {
  FollowWidgetSize();
  replot(rpQueuedRefresh);
  const qreal ratio = devicePixelRatioF();
  QImage picture(size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  picture.fill(ToQColor(clBtnFace));
  render(&picture);
  return picture;
}

std::string ChartPlot::Encode(TChartFormat format, int width, int height) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (format == TChartFormat::Png) {
    if (!toPixmap(width, height, 1.0).save(&buffer, "PNG"))
      throw std::runtime_error("the chart could not be encoded");
  } else {
    const auto paint = [&](QPaintDevice* device) {
      QCPPainter painter;
      if (!painter.begin(device)) throw std::runtime_error("the chart could not be encoded");
      painter.setMode(QCPPainter::pmVectorized);
      painter.setMode(QCPPainter::pmNoCaching);
      toPainter(&painter, width, height);
      painter.end();
    };
    if (format == TChartFormat::Svg) {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(QSize(width, height));
      svg.setViewBox(QRect(0, 0, width, height));
      paint(&svg);
    } else {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setResolution(72);  // a point per pixel
      pdf.setCreator("Corvane");
      paint(&pdf);
    }
  }
  // The widget's own layout comes back at its next repaint.
  replot(rpQueuedReplot);
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Draws the plot, then a lowered bevel around it.
void ChartPlot::paintEvent(QPaintEvent* event) {
  QCustomPlot::paintEvent(event);
  QPainter painter(this);
  const QRect edge = rect().adjusted(0, 0, -1, -1);
  painter.setPen(ToQColor(clGray));
  painter.drawLine(edge.topLeft(), edge.topRight());
  painter.drawLine(edge.topLeft(), edge.bottomLeft());
  painter.setPen(ToQColor(clWhite));
  painter.drawLine(edge.bottomLeft(), edge.bottomRight());
  painter.drawLine(edge.topRight(), edge.bottomRight());
}

// The left button drags a zoom rectangle; the right button scrolls when
// dragged and opens the popup menu when released without dragging.
void ChartPlot::mousePressEvent(QMouseEvent* event) {
  if (drag_ != Drag::None) return;
  press_position_ = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    drag_ = Drag::ZoomRectangle;
    rubber_band_->setGeometry(QRect(press_position_, QSize()));
    rubber_band_->show();
  } else if (event->button() == Qt::RightButton) {
    drag_ = Drag::RightButton;
    x_range_at_press_ = xAxis->range();
    y_range_at_press_ = yAxis->range();
  }
}

// The second press of a double click comes as a double click.
void ChartPlot::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ChartPlot::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (drag_ == Drag::ZoomRectangle) rubber_band_->setGeometry(QRect(press_position_, position).normalized());
  if (drag_ == Drag::RightButton &&
      (position - press_position_).manhattanLength() >= QApplication::startDragDistance()) {
    drag_ = Drag::Scroll;
  }
  if (drag_ == Drag::Scroll) {
    ScrollTo(position);
    replot(rpQueuedReplot);
  }
}

void ChartPlot::mouseReleaseEvent(QMouseEvent* event) {
  const Drag drag = drag_;
  const Qt::MouseButton button = drag == Drag::ZoomRectangle ? Qt::LeftButton : Qt::RightButton;
  if (drag == Drag::None || event->button() != button) return;
  drag_ = Drag::None;
  if (drag == Drag::ZoomRectangle) {
    rubber_band_->hide();
    FinishZoomRectangle(event->position().toPoint());
  } else if (drag == Drag::RightButton) {
    OpenPopupMenu(event->globalPosition().toPoint());
  }
}

// A rectangle dragged to the lower right zooms to it; a drag to the left or
// upwards returns to automatic scaling; a short one does nothing.
void ChartPlot::FinishZoomRectangle(const QPoint& end) {
  const QPoint moved = end - press_position_;
  const int minimum = QApplication::startDragDistance();
  if (moved.x() >= minimum && moved.y() >= minimum) {
    xAxis->setRange(xAxis->pixelToCoord(press_position_.x()), xAxis->pixelToCoord(end.x()));
    yAxis->setRange(yAxis->pixelToCoord(end.y()), yAxis->pixelToCoord(press_position_.y()));
    zoomed_ = true;
  } else if (moved.x() <= -minimum || moved.y() <= -minimum) {
    UndoZoom();
  } else {
    return;
  }
  replot(rpQueuedReplot);
}

// Moves both axes so that the data point under the press follows the mouse.
void ChartPlot::ScrollTo(const QPoint& position) {
  xAxis->setRange(x_range_at_press_);
  yAxis->setRange(y_range_at_press_);
  const double dx = xAxis->pixelToCoord(press_position_.x()) - xAxis->pixelToCoord(position.x());
  const double dy = yAxis->pixelToCoord(press_position_.y()) - yAxis->pixelToCoord(position.y());
  xAxis->setRange(x_range_at_press_.lower + dx, x_range_at_press_.upper + dx);
  yAxis->setRange(y_range_at_press_.lower + dy, y_range_at_press_.upper + dy);
  zoomed_ = true;
}

void ChartPlot::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) {
    event->ignore();
    return;
  }
  const double factor = std::pow(kWheelZoomFactor, notches);
  const QPointF at = event->position();
  xAxis->scaleRange(factor, xAxis->pixelToCoord(at.x()));
  yAxis->scaleRange(factor, yAxis->pixelToCoord(at.y()));
  zoomed_ = true;
  replot(rpQueuedReplot);
  event->accept();
}

// The mouse opens the popup menu on release (above); the menu key opens it here.
void ChartPlot::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard) OpenPopupMenu(event->globalPos());
  event->accept();
}

void ChartPlot::OpenPopupMenu(const QPoint& global_position) {
  if (popup_menu_ && popup_menu_alive_) popup_menu_->Popup(global_position.x(), global_position.y());
}
