#include "platform/report_plot.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QSvgGenerator>
#include <array>
#include <stdexcept>

#include "platform/qt_bridge.h"

namespace {

// Okabe and Ito's palette, yellow last: it is the hardest to see on white.
struct NamedColor {
  QRgb rgb;
  const char* name;
};
constexpr std::array<NamedColor, 8> kColors = {{{0x0072B2, "blue"},
                                                {0xD55E00, "vermillion"},
                                                {0x009E73, "bluish green"},
                                                {0xCC79A7, "reddish purple"},
                                                {0xE69F00, "orange"},
                                                {0x56B4E9, "sky blue"},
                                                {0x000000, "black"},
                                                {0xF0E442, "yellow"}}};
struct NamedMarker {
  QCPScatterStyle::ScatterShape shape;
  const char* name;
};
constexpr std::array<NamedMarker, 8> kMarkers = {{{QCPScatterStyle::ssCircle, "circle"},
                                                  {QCPScatterStyle::ssSquare, "square"},
                                                  {QCPScatterStyle::ssTriangle, "triangle"},
                                                  {QCPScatterStyle::ssDiamond, "diamond"},
                                                  {QCPScatterStyle::ssCross, "cross"},
                                                  {QCPScatterStyle::ssPlus, "plus"},
                                                  {QCPScatterStyle::ssTriangleInverted, "inverted triangle"},
                                                  {QCPScatterStyle::ssStar, "star"}}};
struct NamedPattern {
  Qt::PenStyle style;
  const char* name;
};
// In the order of LinePattern.
constexpr std::array<NamedPattern, 5> kPatterns = {{{Qt::SolidLine, "solid"},
                                                    {Qt::DashLine, "dashed"},
                                                    {Qt::DotLine, "dotted"},
                                                    {Qt::DashDotLine, "dash-dotted"},
                                                    {Qt::DashDotDotLine, "dash-dot-dotted"}}};
// Markers on this many points of a long line.
constexpr int kMarkersPerLine = 12;

template <typename Table>
auto Pick(const Table& table, int index) {
  return table[std::size_t(index) % table.size()];
}
QColor ColorOf(int style) { return QColor(Pick(kColors, style).rgb); }

// A plot with a title above, the legend below and a light grid.
class ReportPlot : public QCustomPlot {
 public:
  explicit ReportPlot(const std::string& title) : title_(title) {
    setBackground(Qt::white);
    QFont font = this->font();
    font.setPixelSize(13);
    for (QCPAxis* axis : {xAxis, yAxis}) {
      axis->setTickLabelFont(font);
      axis->setLabelFont(font);
      axis->grid()->setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1, Qt::DotLine));
    }
    // Only a gap of 0 % is worth a line of its own.
    xAxis->grid()->setZeroLinePen(Qt::NoPen);
    QFont title_font = font;
    title_font.setPixelSize(15);
    title_font.setBold(true);
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, new QCPTextElement(this, ToQString(title), title_font));
    legend->setVisible(true);
    legend->setFont(font);
    legend->setBorderPen(Qt::NoPen);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(3);
    QCPLayoutGrid* below = new QCPLayoutGrid;
    plotLayout()->addElement(2, 0, below);
    below->setMargins(QMargins(8, 0, 8, 6));
    below->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowStretchFactor(2, 0.001);
  }

  EncodedPlot Encode() {
    EncodedPlot encoded;
    QByteArray png;
    QBuffer png_buffer(&png);
    png_buffer.open(QIODevice::WriteOnly);
    if (!toPixmap(kReportPlotWidth, kReportPlotHeight).save(&png_buffer, "PNG"))
      throw std::runtime_error("the plot could not be encoded as PNG");

    QByteArray svg;
    QBuffer svg_buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg_buffer);
    generator.setSize(QSize(kReportPlotWidth, kReportPlotHeight));
    generator.setViewBox(QRect(0, 0, kReportPlotWidth, kReportPlotHeight));
    generator.setTitle(ToQString(title_));
    QCPPainter painter;
    if (!painter.begin(&generator)) throw std::runtime_error("the plot could not be encoded as SVG");
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    toPainter(&painter, kReportPlotWidth, kReportPlotHeight);
    painter.end();
    encoded.png = png.toStdString();
    encoded.svg = svg.toStdString();
    return encoded;
  }

 private:
  std::string title_;
};

QVector<double> ToQVector(const std::vector<double>& values) {
  return QVector<double>(values.begin(), values.end());
}

// A line over categories shows its band as error bars, each line's a little
// beside the others' so that they do not hide each other.
void AddLine(ReportPlot& plot, const PlotLine& line, bool categories, double offset) {
  const QColor color = ColorOf(line.style);
  std::vector<double> x = line.x;
  for (double& at : x) at += offset;
  if (!line.band_low.empty() && !categories) {
    QCPGraph* low = plot.addGraph();
    QCPGraph* high = plot.addGraph();
    low->setData(ToQVector(line.x), ToQVector(line.band_low), true);
    high->setData(ToQVector(line.x), ToQVector(line.band_high), true);
    QColor fill = color;
    fill.setAlpha(46);
    for (QCPGraph* edge : {low, high}) {
      QColor edge_color = color;
      edge_color.setAlpha(90);
      edge->setPen(QPen(edge_color, 1, Qt::SolidLine));
      edge->removeFromLegend();
    }
    high->setBrush(fill);
    high->setChannelFillGraph(low);
  }
  QCPGraph* graph = plot.addGraph();
  graph->setName(ToQString(line.name));
  graph->setData(ToQVector(x), ToQVector(line.y), true);
  if (!line.band_low.empty() && categories) {
    auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
    bars->removeFromLegend();
    bars->setDataPlottable(graph);
    QVector<double> below, above;
    for (std::size_t i = 0; i < line.y.size(); ++i) {
      below.push_back(line.y[i] - line.band_low[i]);
      above.push_back(line.band_high[i] - line.y[i]);
    }
    bars->setData(below, above);
    bars->setPen(QPen(color, 1.5));
    bars->setWhiskerWidth(10);
  }
  const NamedPattern pattern =
      line.pattern ? kPatterns[std::size_t(*line.pattern)] : Pick(kPatterns, line.style);
  graph->setPen(QPen(color, 2, pattern.style));
  graph->setScatterStyle(QCPScatterStyle(Pick(kMarkers, line.style).shape, color, Qt::white, 8));
  if (!categories) graph->setScatterSkip(std::max(0, int(line.x.size()) / kMarkersPerLine - 1));
}

}  // namespace

PlotStyleText DescribePlotStyle(int style) {
  return {FromQString(ColorOf(style).name(QColor::HexRgb)), Pick(kColors, style).name,
          Pick(kMarkers, style).name, Pick(kPatterns, style).name};
}

EncodedPlot DrawPlot(const LinePlot& description) {
  ReportPlot plot(description.title);
  plot.xAxis->setLabel(ToQString(description.x_label));
  plot.yAxis->setLabel(ToQString(description.y_label));
  const bool categories = !description.x_categories.empty();
  const std::size_t lines = description.lines.size();
  for (std::size_t i = 0; i < lines; ++i)
    AddLine(plot, description.lines[i], categories,
            categories ? 0.05 * (double(i) - double(lines - 1) / 2) : 0);
  plot.rescaleAxes();
  if (categories) {
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    for (std::size_t i = 0; i < description.x_categories.size(); ++i)
      ticker->addTick(double(i), ToQString(description.x_categories[i]));
    plot.xAxis->setTicker(ticker);
    plot.xAxis->setRange(-0.5, double(description.x_categories.size()) - 0.5);
  }
  QCPRange y = plot.yAxis->range();
  const double margin = std::max(y.size() * 0.05, 0.5);
  y = QCPRange(description.y_min.value_or(y.lower - margin), description.y_max.value_or(y.upper + margin));
  plot.yAxis->setRange(y);
  return plot.Encode();
}

EncodedPlot DrawPlot(const BoxPlot& description) {
  ReportPlot plot(description.title);
  plot.legend->setVisible(false);  // each box is named under it
  plot.yAxis->setLabel(ToQString(description.y_label));
  QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
  for (std::size_t i = 0; i < description.boxes.size(); ++i) {
    const PlotBox& box = description.boxes[i];
    const QColor color = ColorOf(box.style);
    QColor fill = color;
    fill.setAlpha(70);
    auto* statistical = new QCPStatisticalBox(plot.xAxis, plot.yAxis);
    statistical->addData(double(i), box.lower_whisker, box.lower_quartile, box.median, box.upper_quartile,
                         box.upper_whisker, ToQVector(box.outliers));
    statistical->setPen(QPen(color, 2));
    statistical->setBrush(fill);
    statistical->setMedianPen(QPen(Qt::black, 3));
    statistical->setWhiskerPen(QPen(color, 2, Qt::SolidLine));
    statistical->setWhiskerBarPen(QPen(color, 2));
    statistical->setOutlierStyle(QCPScatterStyle(Pick(kMarkers, box.style).shape, color, Qt::white, 7));
    statistical->setWidth(0.5);
    ticker->addTick(double(i), ToQString(box.label));
  }
  plot.xAxis->setTicker(ticker);
  plot.xAxis->grid()->setVisible(false);
  if (description.boxes.size() > 4) plot.xAxis->setTickLabelRotation(25);
  plot.rescaleAxes();
  plot.xAxis->setRange(-0.6, double(description.boxes.size()) - 0.4);
  QCPRange y = plot.yAxis->range();
  const double margin = std::max(y.size() * 0.08, 0.5);
  plot.yAxis->setRange(y.lower - margin, y.upper + margin);
  return plot.Encode();
}
