/*
 * Draws line plots and box plots on an off-screen QCustomPlot and returns each as PNG and SVG
 * bytes. Both DrawPlot functions build a ReportPlot, which lays out the title, the panels and the
 * legend, then add the data and set ranges and tickers, and end with Encode. Encode has to come
 * last, because it works out the figure's height from the finished legend and from the height
 * added for upright labels. A style number is turned into a colour, a marker and a line pattern by
 * Pick alone, so drawings and their descriptions in words agree.
 */
#include "platform/report_plot.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QSvgGenerator>
#include <algorithm>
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
// Five patterns against eight colours and markers: 5 and 8 share no factor, so a whole combination
// comes back only after 40 styles. Adding a row to one table changes that count.
constexpr std::array<NamedPattern, 5> kPatterns = {{{Qt::SolidLine, "solid"},
                                                    {Qt::DashLine, "dashed"},
                                                    {Qt::DotLine, "dotted"},
                                                    {Qt::DashDotLine, "dash-dotted"},
                                                    {Qt::DashDotDotLine, "dash-dot-dotted"}}};
// Markers on this many points of a long line.
constexpr int kMarkersPerLine = 12;

template <typename Table>
auto Pick(const Table& table, int index) {
  // The index wraps round: style 9 takes colour and marker 1 but pattern 4. The cast to unsigned
  // keeps even a negative index inside the table.
  return table[std::size_t(index) % table.size()];
}
// A QColor made from a QRgb ignores the alpha bits and is opaque, so the table can leave them out.
QColor ColorOf(int style) { return QColor(Pick(kColors, style).rgb); }

// The legend's entries in up to this many columns, as many as the widest leaves room for.
constexpr int kLegendColumns = 4;
constexpr int kLegendRowHeight = 22;
// The left and right margins of the area below the plot that holds the legend.
constexpr int kBelowMargin = 8;

QVector<double> ToQVector(const std::vector<double>& values) {
  return QVector<double>(values.begin(), values.end());
}

// A plot with a title above, its panels side by side, each with a light grid
// and an optional title, and the legend below.
class ReportPlot : public QCustomPlot {
 public:
  ReportPlot(const std::string& title, const std::vector<std::string>& panel_titles) : title_(title) {
    setBackground(Qt::white);
    // Tick labels with a point, as the tables beside the figures have.
    setLocale(QLocale::c());
    font_ = font();
    font_.setPixelSize(13);
    QFont title_font = font_;
    title_font.setPixelSize(15);
    title_font.setBold(true);
    // The plot starts with its axis rect in row 0; the new row moves that down to row 1 and makes
    // room for the title.
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, new QCPTextElement(this, ToQString(title), title_font));

    // Row 1: a title row over the panels, then the panels.
    QCPAxisRect* first = axisRect();
    // Taken out of the layout but not deleted: the same rect becomes panel 0 of the inner grid, so
    // the plot's xAxis and yAxis stay valid and belong to that panel.
    plotLayout()->take(first);
    QCPLayoutGrid* grid = new QCPLayoutGrid;
    plotLayout()->addElement(1, 0, grid);
    QFont panel_font = font_;
    panel_font.setBold(true);
    // One panel with a title is enough to give all of them a title row, which keeps their plot
    // areas level.
    const bool titled =
        std::any_of(panel_titles.begin(), panel_titles.end(), [](auto& t) { return !t.empty(); });
    // At least one panel is made, even for an empty list. The titles are then not read, because
    // titled is false.
    for (std::size_t i = 0; i < std::max<std::size_t>(panel_titles.size(), 1); ++i) {
      QCPAxisRect* panel = i == 0 ? first : new QCPAxisRect(this);
      if (titled)
        grid->addElement(0, int(i), new QCPTextElement(this, ToQString(panel_titles[i]), panel_font));
      grid->addElement(titled ? 1 : 0, int(i), panel);
      StyleAxes(panel);
      panels_.push_back(panel);
    }
    // A stretch factor must be above 0, so a tiny one leaves nearly all the height to the panels
    // while the title row keeps its minimum.
    if (titled) grid->setRowStretchFactor(0, 0.001);

    legend->setVisible(true);
    legend->setFont(font_);
    legend->setBorderPen(Qt::NoPen);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(kLegendColumns);
    QCPLayoutGrid* below = new QCPLayoutGrid;
    plotLayout()->addElement(2, 0, below);
    below->setMargins(QMargins(kBelowMargin, 0, kBelowMargin, 6));
    // Adding the legend here also takes it out of the first panel, where QCustomPlot puts it at
    // the start.
    below->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowStretchFactor(2, 0.001);
  }

  // The index must be below Panels(); it is not checked.
  QCPAxisRect* Panel(std::size_t index) const { return panels_[index]; }
  std::size_t Panels() const { return panels_.size(); }
  // LabelBoxes measures with this font, which is also the one of the tick labels. If the two
  // differed, its choice of layout would rest on wrong widths.
  const QFont& Font() const { return font_; }
  // Makes the figure taller than kReportPlotHeight by this many pixels.
  void AddHeight(int pixels) { extra_height_ += pixels; }

  // Settles the legend's columns and the figure's height, then renders the plot twice at that
  // size, once into a pixmap and once into an SVG painter. Throws std::runtime_error when either
  // cannot be written.
  EncodedPlot Encode() {
    EncodedPlot encoded;
    encoded.width = kReportPlotWidth;
    int legend_rows = 0;
    const std::vector<QCPAbstractLegendItem*> entries = LegendEntries();
    if (legend->visible() && !entries.empty()) {
      const int columns = LegendColumns(entries);
      legend->setWrap(columns);
      legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);  // rearranged into the columns
      // Rounded up: 6 entries in 4 columns take (6 + 3) / 4 = 2 rows, which makes a figure of 440
      // pixels 44 taller. A hidden or empty legend adds nothing.
      legend_rows = (int(entries.size()) + columns - 1) / columns;
    }
    encoded.height = kReportPlotHeight + extra_height_ + kLegendRowHeight * legend_rows;
    QByteArray png;
    QBuffer png_buffer(&png);
    png_buffer.open(QIODevice::WriteOnly);
    if (!toPixmap(encoded.width, encoded.height).save(&png_buffer, "PNG"))
      throw std::runtime_error("the plot could not be encoded as PNG");

    QByteArray svg;
    QBuffer svg_buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg_buffer);
    generator.setSize(QSize(encoded.width, encoded.height));
    generator.setViewBox(QRect(0, 0, encoded.width, encoded.height));
    generator.setTitle(ToQString(title_).toHtmlEscaped());  // written as it is given
    QCPPainter painter;
    if (!painter.begin(&generator)) throw std::runtime_error("the plot could not be encoded as SVG");
    // The second call adds its mode to the first. Together they make the plot draw shapes and
    // labels directly, not as cached bitmaps.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    toPainter(&painter, encoded.width, encoded.height);
    // The generator completes its document when the painter ends, so svg must not be read before
    // this.
    painter.end();
    encoded.png = png.toStdString();
    encoded.svg = svg.toStdString();
    return encoded;
  }

 private:
  void StyleAxes(QCPAxisRect* panel) {
    // This covers all four axes of the panel, the hidden top and right ones included.
    for (QCPAxis* axis : panel->axes()) {
      axis->setTickLabelFont(font_);
      axis->setLabelFont(font_);
      axis->grid()->setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1, Qt::DotLine));
    }
    // Only a gap of 0 % is worth a line of its own.
    panel->axis(QCPAxis::atBottom)->grid()->setZeroLinePen(Qt::NoPen);
  }

  // The legend's entries; its grid's cells past the last entry of a row are empty.
  std::vector<QCPAbstractLegendItem*> LegendEntries() const {
    std::vector<QCPAbstractLegendItem*> entries;
    for (int i = 0; i < legend->itemCount(); ++i)
      if (legend->item(i)) entries.push_back(legend->item(i));
    return entries;
  }

  // As many columns as fit the widest entry side by side, so that no entry is cut off.
  int LegendColumns(const std::vector<QCPAbstractLegendItem*>& entries) const {
    int widest = 1;
    for (const QCPAbstractLegendItem* entry : entries)
      widest = std::max(widest, entry->minimumOuterSizeHint().width());
    const QMargins margins = legend->margins();
    // What is left of the figure's width for the entries, after the margins of the area and of the
    // legend itself.
    const int room = kReportPlotWidth - 2 * kBelowMargin - margins.left() - margins.right();
    // n columns need n widths and n - 1 spacings, so one spacing is added to the room before
    // dividing. With a room of 850, a spacing of 8 and a widest entry of 300 pixels, 858 / 308
    // gives 2 columns. An entry wider than the room still gets one.
    return std::clamp((room + legend->columnSpacing()) / (widest + legend->columnSpacing()), 1,
                      kLegendColumns);
  }

  std::string title_;
  QFont font_;
  std::vector<QCPAxisRect*> panels_;
  int extra_height_ = 0;
};

// The labels under the boxes: side by side when each fits the room of its
// box, broken into lines at its spaces when that fits, otherwise upright,
// the figure made taller for the longest.
void LabelBoxes(ReportPlot& plot, const std::vector<PlotBox>& boxes, QCPAxisTickerText& ticker) {
  const QFontMetrics metrics(plot.Font());
  // The pixels each label may take: 0.9 * 790 / 5 = 142.2 for five boxes. The lower bound of 1
  // avoids a division by zero without boxes.
  const double room = 0.9 * (kReportPlotWidth - 90) / double(std::max<std::size_t>(boxes.size(), 1));
  int widest = 0, widest_word = 0;
  for (const PlotBox& box : boxes) {
    const QString label = ToQString(box.label);
    widest = std::max(widest, metrics.horizontalAdvance(label));
    for (const QString& word : label.split(' '))
      widest_word = std::max(widest_word, metrics.horizontalAdvance(word));
  }
  // With a room of 142, a label of 200 pixels whose longest word has 90 is broken; a single word
  // of 160 turns all the labels upright instead.
  const bool broken = widest > room && widest_word <= room;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    QString label = ToQString(boxes[i].label);
    // Once one label needs breaking, every label is broken at each of its spaces, even one that
    // would fit.
    if (broken) label.replace(' ', '\n');
    // The tick position is the box's index, the same x at which DrawPlot places the box.
    ticker.addTick(double(i), label);
  }
  if (widest > room && !broken) {
    plot.xAxis->setTickLabelRotation(90);
    // Only the part of the longest label above 150 pixels makes the figure taller: 230 pixels add
    // 80.
    plot.AddHeight(std::max(0, widest - 150));
  }
}

// The shaded band of a line, drawn under every line of its panel.
void AddBand(ReportPlot& plot, QCPAxisRect* panel, const PlotLine& line, int alpha) {
  const QColor color = ColorOf(line.style);
  QCPAxis* x = panel->axis(QCPAxis::atBottom);
  QCPAxis* y = panel->axis(QCPAxis::atLeft);
  QCPGraph* low = plot.addGraph(x, y);
  QCPGraph* high = plot.addGraph(x, y);
  // The last argument says that the keys are sorted, so QCustomPlot does not sort them: x must be
  // ascending.
  low->setData(ToQVector(line.x), ToQVector(line.band_low), true);
  high->setData(ToQVector(line.x), ToQVector(line.band_high), true);
  QColor edge = color;
  // The edges are twice as opaque as the fill: 92 for a fill of 46, 48 for one of 24.
  edge.setAlpha(std::min(255, 2 * alpha));
  for (QCPGraph* graph : {low, high}) {
    graph->setPen(QPen(edge, 1, Qt::SolidLine));
    // A new graph enters the legend by itself; the edges of a band must not appear there beside
    // their line.
    graph->removeFromLegend();
  }
  QColor fill = color;
  fill.setAlpha(alpha);
  high->setBrush(fill);
  // Fills the area between the two graphs, where the brush alone would fill from the upper edge
  // down to the zero line.
  high->setChannelFillGraph(low);
}

// A line in its colour, marker and pattern; over categories with its band as
// error bars, moved a little beside the others' so that none hides another.
void AddLine(ReportPlot& plot, QCPAxisRect* panel, const PlotLine& line, bool categories, double offset,
             bool in_legend) {
  const QColor color = ColorOf(line.style);
  std::vector<double> x = line.x;
  for (double& at : x) at += offset;
  QCPGraph* graph = plot.addGraph(panel->axis(QCPAxis::atBottom), panel->axis(QCPAxis::atLeft));
  graph->setName(ToQString(line.name));
  graph->setData(ToQVector(x), ToQVector(line.y), true);
  graph->setPen(QPen(color, 2, Pick(kPatterns, line.style).style));
  graph->setScatterStyle(QCPScatterStyle(Pick(kMarkers, line.style).shape, color, Qt::white, 8));
  // The number of points passed over between two markers: 120 points give 120 / 12 - 1 = 9, so
  // every tenth has one. Below 24 points nothing is skipped.
  if (!categories) graph->setScatterSkip(std::max(0, int(line.x.size()) / kMarkersPerLine - 1));
  // DrawPlot asks for legend entries from the first panel alone, so a line repeated in other
  // panels is named once.
  if (!in_legend) graph->removeFromLegend();
  if (!line.band_low.empty() && categories) {
    auto* bars = new QCPErrorBars(graph->keyAxis(), graph->valueAxis());
    bars->removeFromLegend();
    bars->setDataPlottable(graph);
    QVector<double> below, above;
    // Both band vectors must have a value for each y, since they are read by the same index.
    for (std::size_t i = 0; i < line.y.size(); ++i) {
      // Error bars take distances from the point, not positions: y = 5 with a band from 4 to 7
      // gives 1 below and 2 above.
      below.push_back(line.y[i] - line.band_low[i]);
      above.push_back(line.band_high[i] - line.y[i]);
    }
    bars->setData(below, above);
    bars->setPen(QPen(color, 1.5));
    bars->setWhiskerWidth(10);
  }
}

}  // namespace

PlotStyleText DescribePlotStyle(int style) {
  return {FromQString(ColorOf(style).name(QColor::HexRgb)), Pick(kColors, style).name,
          Pick(kMarkers, style).name, Pick(kPatterns, style).name};
}

EncodedPlot DrawPlot(const LinePlot& description) {
  std::vector<std::string> panel_titles;
  for (const PlotPanel& panel : description.panels) panel_titles.push_back(panel.title);
  ReportPlot plot(description.title, panel_titles);
  const bool categories = !description.x_categories.empty();
  // Gathered over all panels, unlike x_range, which starts afresh in each.
  QCPRange y_range;
  bool y_found = false;
  for (std::size_t p = 0; p < description.panels.size(); ++p) {
    const std::vector<PlotLine>& lines = description.panels[p].lines;
    QCPAxisRect* panel = plot.Panel(p);
    // Many bands over each other stay apart only when each is light.
    const int alpha = lines.size() <= 3 ? 46 : 24;
    // Bands go in before the lines of the panel, because later plottables are drawn on top. Over
    // categories AddLine draws error bars instead.
    if (!categories)
      for (const PlotLine& line : lines)
        if (!line.band_low.empty()) AddBand(plot, panel, line, alpha);
    // Over categories the lines are spread evenly about the index: three lines stand at -0.05, 0
    // and +0.05.
    for (std::size_t i = 0; i < lines.size(); ++i)
      AddLine(plot, panel, lines[i], categories,
              categories ? 0.05 * (double(i) - double(lines.size() - 1) / 2) : 0, p == 0);
    QCPAxis* x = panel->axis(QCPAxis::atBottom);
    QCPAxis* y = panel->axis(QCPAxis::atLeft);
    x->setLabel(ToQString(description.x_label));
    if (p == 0) y->setLabel(ToQString(description.y_label));
    bool x_found = false;
    QCPRange x_range;
    for (QCPAbstractPlottable* plottable : panel->plottables()) {
      bool has_keys = false, has_values = false;
      const QCPRange keys = plottable->getKeyRange(has_keys);
      const QCPRange values = plottable->getValueRange(has_values);
      // The first range found replaces the default one of 0 to 0; expanding that instead would
      // pull zero into every axis.
      if (has_keys) x_range = x_found ? x_range.expanded(keys) : keys;
      if (has_values) y_range = y_found ? y_range.expanded(values) : values;
      x_found = x_found || has_keys;
      y_found = y_found || has_values;
    }
    if (x_found) x->setRange(x_range);
    if (description.x_logarithmic) {
      x->setScaleType(QCPAxis::stLogarithmic);
      x->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    }
    if (categories) {
      QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
      for (std::size_t i = 0; i < description.x_categories.size(); ++i)
        ticker->addTick(double(i), ToQString(description.x_categories[i]));
      x->setTicker(ticker);
      // Replaces the range fitted to the data, leaving half a category free at both ends: four
      // categories run from -0.5 to 3.5.
      x->setRange(-0.5, double(description.x_categories.size()) - 0.5);
    }
  }
  // Every panel shares the y axis's range.
  const double margin = std::max(y_range.size() * 0.05, 0.5);
  // An end given in the description is used exactly, without a margin.
  const QCPRange y(description.y_min.value_or(y_range.lower - margin),
                   description.y_max.value_or(y_range.upper + margin));
  for (std::size_t p = 0; p < plot.Panels(); ++p) plot.Panel(p)->axis(QCPAxis::atLeft)->setRange(y);
  if (description.y_whole_ticks) {
    QSharedPointer<QCPAxisTickerFixed> whole(new QCPAxisTickerFixed);
    whole->setTickStep(1);
    whole->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);  // 1, 2, 5 ... apart when crowded
    // One ticker object is shared by the y axes of all panels.
    for (std::size_t p = 0; p < plot.Panels(); ++p) plot.Panel(p)->axis(QCPAxis::atLeft)->setTicker(whole);
  }
  return plot.Encode();
}

EncodedPlot DrawPlot(const BoxPlot& description) {
  // The one empty title makes a single panel without a title row, the one that xAxis and yAxis
  // belong to.
  ReportPlot plot(description.title, {""});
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
    // In units of the x axis, where boxes stand 1 apart, so the gap between two is as wide as a
    // box.
    statistical->setWidth(0.5);
  }
  LabelBoxes(plot, description.boxes, *ticker);
  plot.xAxis->setTicker(ticker);
  plot.xAxis->grid()->setVisible(false);
  // Fits both axes to the data, outliers included. The x range is then replaced, and the y range
  // widened from what was found here.
  plot.rescaleAxes();
  // Three boxes run from -0.6 to 2.6. A box reaches 0.25 to each side, so 0.35 stays free at the
  // ends.
  plot.xAxis->setRange(-0.6, double(description.boxes.size()) - 0.4);
  QCPRange y = plot.yAxis->range();
  // Data from 10 to 60 get a margin of 4 and an axis from 6 to 64; equal values still get 0.5 on
  // each side.
  const double margin = std::max(y.size() * 0.08, 0.5);
  plot.yAxis->setRange(y.lower - margin, y.upper + margin);
  return plot.Encode();
}
