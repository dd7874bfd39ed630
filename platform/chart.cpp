/*
 * Puts a chart and its series on top of a QCustomPlot widget. A series hands its points or bars to
 * a plottable inside that widget and queues a repaint, while the chart forwards titles, axes,
 * legend and zoom to the plot. The two sides share the chart's Impl, where each series registers
 * itself on construction and leaves on destruction. Pictures are encoded in memory before a file
 * is written, and questions about axes lay the plot out first so that the answers match the
 * current data.
 */
#include "platform/chart.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <algorithm>

#include "platform/chart_plot.h"
#include "platform/exceptions.h"
#include "platform/gantt_plottable.h"
#include "platform/line_graph.h"
#include "platform/output_files.h"
#include "platform/qt_bridge.h"
#include "platform/texts.h"

struct TChart::Impl {
  QPointer<ChartPlot> plot;  // null once Qt destroyed the widget
  // In order of creation, which is the order Series(index) counts in: ShowProgress relies on it
  // when it addresses the lines as 0, 1 and 2.
  std::vector<TChartSeries*> series;
};

// The series' plottable belongs to the QCustomPlot, which may go first.
struct TChartSeries::Plot {
  QPointer<QCPAbstractPlottable> plottable;
};

namespace {

// The unchecked casts hold because each series class creates its own kind of plottable in its
// constructor and calls only the matching function.
LineGraph* GraphOf(const TChartSeries::Plot* plot) { return static_cast<LineGraph*>(plot->plottable.data()); }
GanttPlottable* GanttOf(const TChartSeries::Plot* plot) {
  return static_cast<GanttPlottable*>(plot->plottable.data());
}

std::vector<std::string> ToStrings(const QVector<QString>& texts) {
  std::vector<std::string> result;
  result.reserve(texts.size());
  for (const QString& text : texts) result.push_back(FromQString(text));
  return result;
}

}  // namespace

// ---- series

TChartSeries::TChartSeries(TChart* chart, Plot* plot) : TComponent(chart), plot_(plot), chart_(chart) {
  // The plottable already exists here, made by the derived class in its constructor's argument, so
  // it can take the pen and the legend setting from the members' initial values.
  chart_->impl_->series.push_back(this);
  plot_->plottable->setPen(QPen(ToQColor(color_)));
  chart_->impl_->plot->SetInLegend(plot_->plottable, show_in_legend_);
}

TChartSeries::~TChartSeries() {
  auto& series = chart_->impl_->series;
  series.erase(std::remove(series.begin(), series.end(), this), series.end());
  // Either pointer is null when Qt has destroyed the widget first; the plottable went with it, and
  // removing it again would touch freed memory.
  if (ChartPlot* chart_plot = chart_->impl_->plot; chart_plot && plot_->plottable) {
    chart_plot->removePlottable(plot_->plottable);
    // The departed series may have supplied axis labels, so they are worked out again from those
    // that remain.
    chart_plot->RelabelAxes();
  }
  // Frees only the holder; the plottable was deleted by removePlottable or together with the
  // widget.
  delete plot_;
}

void TChartSeries::SetTitle(const std::string& title) {
  title_ = title;
  plot_->plottable->setName(ToQString(title));
}

void TChartSeries::SetSeriesColor(TColor color) {
  color_ = color;
  plot_->plottable->setPen(QPen(ToQColor(color)));
}

void TChartSeries::SetShowInLegend(bool show) {
  show_in_legend_ = show;
  chart_->impl_->plot->SetInLegend(plot_->plottable, show);
}

// New data shows at the next repaint at the latest: when the event loop runs
// again, if no Refresh came first.
ChartPlot* TChartSeries::PlotOf(TChart* chart) { return chart->impl_->plot; }

// Queued repaints merge into one. A report of 10 jobs on 5 machines adds 2 + 50 = 52 bars to each
// Gantt chart, and drawing after each bar would repeat the work 52 times.
void TChartSeries::Changed() { chart_->impl_->plot->replot(QCustomPlot::rpQueuedReplot); }

// A series without points (a Gantt series) ignores them.
void TChartSeries::AddPoint(double, double, const std::string&, TColor) {}

TFastLineSeries::TFastLineSeries(TChart* chart)
    : TChartSeries(chart, new Plot{new LineGraph(PlotOf(chart))}) {}

void TFastLineSeries::AddPoint(double x, double y, const std::string& label, TColor color) {
  GraphOf(plot_)->Add({x, y, label, color});
  Changed();
}
void TFastLineSeries::Clear() {
  GraphOf(plot_)->Clear();
  Changed();
}
int TFastLineSeries::Count() const { return GraphOf(plot_)->Count(); }
const TChartPoint& TFastLineSeries::Point(int index) const { return GraphOf(plot_)->Point(index); }
void TFastLineSeries::SetLineVisible(bool visible) { plot_->plottable->setVisible(visible); }

TLineSeries::TLineSeries(TChart* chart) : TFastLineSeries(chart) {}

TGanttSeries::TGanttSeries(TChart* chart)
    : TChartSeries(chart, new Plot{new GanttPlottable(PlotOf(chart))}) {}

void TGanttSeries::AddGanttBar(double start, double end, double y, const std::string& label, TColor color) {
  GanttOf(plot_)->Add({start, end, y, label, color});
  Changed();
}
void TGanttSeries::Clear() {
  GanttOf(plot_)->Clear();
  Changed();
}
int TGanttSeries::Count() const { return GanttOf(plot_)->Count(); }
const TGanttBar& TGanttSeries::Bar(int index) const { return GanttOf(plot_)->Bar(index); }
bool TGanttSeries::BarOutlined(int index) const {
  // The repaint for recently added bars may still be queued, so the layout is brought up to date
  // before the outline is asked for.
  PlotOf(ParentChart())->EnsureLaidOut();
  return GanttOf(plot_)->Outline(Bar(index)).style() != Qt::NoPen;
}

// ---- chart

TChart::TChart(TWinControl* parent)
    : TControl(parent, new ChartPlot(parent ? parent->ClientWidget() : nullptr)), impl_(new Impl) {
  impl_->plot = static_cast<ChartPlot*>(Widget());
}

// Each deleted series erases itself from the list, so the loop ends once the list is empty. Taking
// the last one first means no other entry has to move.
TChart::~TChart() {
  // The series go first, while the chart they remove themselves from exists
  // (through the owner's way of deleting, as a series' destructor is hidden).
  while (!impl_->series.empty()) delete static_cast<TComponent*>(impl_->series.back());
}

// An index outside the list gives null, so a caller that is not sure of the count must test the
// result.
TChartSeries* TChart::Series(int index) const {
  return index >= 0 && index < SeriesCount() ? impl_->series[index] : nullptr;
}
int TChart::SeriesCount() const { return int(impl_->series.size()); }

void TChart::SetTitle(const std::string& title) { impl_->plot->SetTitle(ToQString(title)); }
void TChart::SetTitleVisible(bool visible) { impl_->plot->SetTitleVisible(visible); }
void TChart::SetBottomAxisTitle(const std::string& title) { impl_->plot->xAxis->setLabel(ToQString(title)); }
void TChart::SetLeftAxisTitle(const std::string& title) { impl_->plot->yAxis->setLabel(ToQString(title)); }
void TChart::SetLegendVisible(bool visible) { impl_->plot->SetLegendVisible(visible); }
void TChart::SetLegendAlignment(TLegendAlignment alignment) { impl_->plot->SetLegendAlignment(alignment); }
void TChart::SetAxisFont(const TFont& font) { impl_->plot->SetAxisFont(ToQFont(font), ToQColor(font.Color)); }
void TChart::SetPopupMenu(TPopupMenu* menu) { impl_->plot->SetPopupMenu(menu); }

void TChart::UndoZoom() { impl_->plot->UndoZoom(); }
bool TChart::Zoomed() const { return impl_->plot->Zoomed(); }
// Draws now instead of queuing. During a run the event loop stands still, so a queued repaint
// would appear only after the last generation.
void TChart::Refresh() { impl_->plot->Redraw(); }

void TChart::CopyBitmapToClipboard() {
  const QImage picture = impl_->plot->Picture();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard) clipboard->setImage(picture);
  // setImage returns no result, so reading the image back is how a refused copy is noticed.
  if (!clipboard || clipboard->image().isNull()) throw EClipboardException(kClipboardMessage);
}

namespace {

// The picture encoded in memory, then written whole or not at all, so a
// failure leaves no file (or the old one) behind.
void SavePicture(const QImage& picture, const char* format, const std::string& file_name, AtPath at_path) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (picture.save(&buffer, format)) {
    try {
      // The view does not copy the bytes; encoded stays alive until the write has returned.
      WriteOutputFile(file_name, std::string_view(encoded.constData(), std::size_t(encoded.size())), at_path);
      return;
    } catch (const OutputError&) {
    }
  }
  // Reached after a failed encoding as well as a failed write, so the caller has one exception
  // type to handle for both.
  throw EFCreateError(FormatMessage(kCannotCreateFileMessage, file_name));
}

}  // namespace

// Qt writes a 32-bit picture as a 24-bit BMP.
void TChart::SaveBitmapFile(const std::string& file_name, AtPath at_path) {
  SavePicture(impl_->plot->Picture(), "BMP", file_name, at_path);
}
void TChart::SavePngFile(const std::string& file_name, AtPath at_path) {
  SavePicture(impl_->plot->Picture(), "PNG", file_name, at_path);
}

void TChart::SaveChartFile(const std::string& file_name, TChartFormat format, int width, int height,
                           AtPath at_path) {
  // Encoding finishes before the file is touched, so a failure there leaves an existing file as it
  // was. Both steps report the same error, naming the file.
  std::string bytes;
  try {
    bytes = impl_->plot->Encode(format, width, height);
  } catch (const std::runtime_error&) {
    throw EFCreateError(FormatMessage(kCannotCreateFileMessage, file_name));
  }
  try {
    WriteOutputFile(file_name, bytes, at_path);
  } catch (const OutputError&) {
    throw EFCreateError(FormatMessage(kCannotCreateFileMessage, file_name));
  }
}

TAxisRange TChart::BottomAxisRange() const {
  // Without this, a range read straight after AddPoint could still be the one from before the new
  // point.
  impl_->plot->EnsureLaidOut();
  const QCPRange range = impl_->plot->xAxis->range();
  return {range.lower, range.upper};
}
TAxisRange TChart::LeftAxisRange() const {
  impl_->plot->EnsureLaidOut();
  const QCPRange range = impl_->plot->yAxis->range();
  return {range.lower, range.upper};
}
std::vector<std::string> TChart::BottomAxisLabels() const {
  impl_->plot->EnsureLaidOut();
  // Gives the labels the axis shows after layout, which need not be one for every point.
  return ToStrings(impl_->plot->BottomLabels().ShownLabels());
}
std::vector<std::string> TChart::LeftAxisLabels() const {
  impl_->plot->EnsureLaidOut();
  return ToStrings(impl_->plot->LeftLabels().ShownLabels());
}
// Needs no layout first, unlike the axis labels.
std::vector<std::string> TChart::LegendEntries() const { return ToStrings(impl_->plot->LegendEntries()); }
