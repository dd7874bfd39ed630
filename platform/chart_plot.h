// The chart's widget: a QCustomPlot drawn as a desktop chart (window-face
// background, sunken bevel, framed plot area), the title and legend around
// the plot area, automatic axes over the data of every plottable, point
// labels as axis labels, and zoom and scroll by mouse.
#pragma once

#include <qcustomplot.h>

#include <QPointer>

#include "platform/chart.h"
#include "platform/point_label_ticker.h"

class QMenu;
class QRubberBand;

class ChartPlot : public QCustomPlot {
 public:
  explicit ChartPlot(QWidget* parent);
  ~ChartPlot() override;

  PointLabelTicker& BottomLabels() { return *bottom_labels_; }
  PointLabelTicker& LeftLabels() { return *left_labels_; }
  // Collects the labels of every plottable again, after data went away.
  void RelabelAxes();

  // Legend entries follow the order in which the plottables were created.
  void SetInLegend(QCPAbstractPlottable* plottable, bool shown);
  QStringList LegendEntries() const;

  void SetTitle(const QString& text) { title_->setText(text); }
  void SetTitleVisible(bool visible) { title_visible_ = visible; }
  void SetLegendVisible(bool visible) { legend_visible_ = visible; }
  void SetLegendAlignment(TLegendAlignment alignment) { legend_alignment_ = alignment; }
  // Font and colour of the axis labels, axis titles and legend.
  void SetAxisFont(const QFont& font, const QColor& color);
  void SetPopupMenu(TPopupMenu* menu);

  bool Zoomed() const { return zoomed_; }
  void UndoZoom() { zoomed_ = false; }
  // Replots and repaints the widget before returning.
  void Redraw();
  // Brings the axes up to the data of the last Redraw of a hidden chart.
  void EnsureLaidOut();
  // The chart as the widget shows it, in a picture of the widget's size in
  // device pixels.
  QImage Picture();
  // The bytes of a file of the chart drawn at width x height pixels.
  // Raises std::runtime_error when it cannot be encoded.
  std::string Encode(TChartFormat format, int width, int height);

 protected:
  // Every replot lays out through here: it places the title and legend and,
  // unless zoomed, fits the axes to the data.
  void updateLayout() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  enum class Drag { None, ZoomRectangle, RightButton, Scroll };

  void SetUpLook();
  void SetUpLayout();
  void ArrangeTitleAndLegend();
  // Fits the axes to the data, unless zoomed, and tells their tickers
  // whether the data are whole numbers.
  void FollowData();
  void FollowWidgetSize();
  void FinishZoomRectangle(const QPoint& end);
  void ScrollTo(const QPoint& position);
  void OpenPopupMenu(const QPoint& global_position);

  QSharedPointer<PointLabelTicker> bottom_labels_;
  QSharedPointer<PointLabelTicker> left_labels_;

  // The plot layout: a row for the title, a row for a legend at the top, and
  // the body with the plot area and a column for a legend at the right.
  QCPTextElement* title_;
  QCPLayoutGrid* title_row_;
  QCPLayoutGrid* top_legend_row_;
  QCPLayoutGrid* body_;
  QCPLayoutGrid* right_legend_column_;
  bool layout_stale_ = false;  // a hidden chart was asked to redraw
  bool title_visible_ = true;
  bool legend_visible_ = true;
  TLegendAlignment legend_alignment_ = TLegendAlignment::Right;

  bool zoomed_ = false;
  Drag drag_ = Drag::None;
  QPoint press_position_;
  QCPRange x_range_at_press_;
  QCPRange y_range_at_press_;
  QRubberBand* rubber_band_;

  TPopupMenu* popup_menu_ = nullptr;
  QPointer<QMenu> popup_menu_alive_;  // cleared when the popup menu is destroyed
};
