#include "platform/report_plot.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/fonts.h"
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
constexpr std::array<NamedPattern, 5> kPatterns = {{{Qt::SolidLine, "solid"},
                                                    {Qt::DashLine, "dashed"},
                                                    {Qt::DotLine, "dotted"},
                                                    {Qt::DashDotLine, "dash-dotted"},
                                                    {Qt::DashDotDotLine, "dash-dot-dotted"}}};
// Qt's PNG quality 80 is zlib's fastest compression. Compressing figures of
// twice their size takes much of a report's time; this saves a seventh of
// it, for a few percent more bytes.
constexpr int kPngQuality = 80;
// Markers on this many points of a long line.
constexpr int kMarkersPerLine = 10;

// The style-th colour, and a marker that shifts by one each time the
// colours come round again: styles 0 ... 63 differ in colour or marker.
NamedColor ColorOfStyle(int style) { return kColors[std::size_t(style) % kColors.size()]; }
NamedMarker MarkerOfStyle(int style) {
  const std::size_t round = std::size_t(style) / kColors.size();
  return kMarkers[(std::size_t(style) + round) % kMarkers.size()];
}
NamedPattern PatternOfStyle(int style) { return kPatterns[std::size_t(style) % kPatterns.size()]; }
QColor ColorOf(int style) { return QColor(ColorOfStyle(style).rgb); }

// Outside references: grey, each in a pattern of its own.
constexpr QRgb kReferenceColor = 0x555555;
constexpr std::array<Qt::PenStyle, 3> kReferencePatterns = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

// The layout's heights in pixels: the title, a row of panels (when there is
// one row, and when there are several), the axis below, a row of the legend.
constexpr int kTitleHeight = 34;
constexpr int kSingleRowHeight = 270;
constexpr int kPanelRowHeight = 150;
constexpr int kAxisHeight = 50;
constexpr int kLegendRowHeight = 20;
// A box lying on its side takes this many pixels.
constexpr int kBoxRowHeight = 24;
// The legend's entries in up to this many columns, as many as the widest leaves room for.
constexpr int kLegendColumns = 4;
// The left and right margins of the area below the plot that holds the legend.
constexpr int kBelowMargin = 8;

QVector<double> ToQVector(const std::vector<double>& values) {
  return QVector<double>(values.begin(), values.end());
}

QFont FigureFont(int pixels, bool bold = false) {
  QFont font(kFigureFontFamily);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A plot with a title above, its panels in rows, each with a light grid and
// an optional title, and the legend below.
class ReportPlot : public QCustomPlot {
 public:
  ReportPlot(const std::string& title, const std::vector<std::string>& panel_titles, int columns)
      : title_(title), font_(FigureFont(13)) {
    setBackground(Qt::white);
    setFont(font_);
    // Tick labels with a point, as the tables beside the figures have.
    setLocale(QLocale::c());
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, new QCPTextElement(this, ToQString(title), FigureFont(15, true)));

    // Row 1: the panels, each under its title when any has one. Their
    // margins are the same, so that their plotting areas line up.
    QCPAxisRect* first = axisRect();
    plotLayout()->take(first);
    QCPLayoutGrid* grid = new QCPLayoutGrid;
    plotLayout()->addElement(1, 0, grid);
    const std::size_t count = std::max<std::size_t>(panel_titles.size(), 1);
    columns_ = columns > 0 ? std::min<std::size_t>(std::size_t(columns), count) : count;
    rows_ = (count + columns_ - 1) / columns_;
    const bool titled =
        std::any_of(panel_titles.begin(), panel_titles.end(), [](auto& t) { return !t.empty(); });
    auto* margins = new QCPMarginGroup(this);
    for (std::size_t i = 0; i < count; ++i) {
      const int row = int(i / columns_), column = int(i % columns_);
      QCPAxisRect* panel = i == 0 ? first : new QCPAxisRect(this);
      if (titled)
        grid->addElement(2 * row, column,
                         new QCPTextElement(this, ToQString(panel_titles[i]), FigureFont(13, true)));
      grid->addElement(titled ? 2 * row + 1 : row, column, panel);
      panel->setMarginGroup(QCP::msAll, margins);
      StyleAxes(panel);
      panels_.push_back(panel);
    }
    if (titled)
      for (std::size_t row = 0; row < rows_; ++row) grid->setRowStretchFactor(int(2 * row), 0.001);

    legend->setVisible(true);
    // A size smaller than the axes', and a short sample of each line, so
    // that more entries fit side by side.
    legend->setFont(FigureFont(12));
    legend->setIconSize(26, 14);
    legend->setBorderPen(Qt::NoPen);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(kLegendColumns);
    below_ = new QCPLayoutGrid;
    plotLayout()->addElement(2, 0, below_);
    below_->setMargins(QMargins(kBelowMargin, 0, kBelowMargin, 6));
    below_->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowStretchFactor(2, 0.001);
  }

  QCPAxisRect* Panel(std::size_t index) const { return panels_[index]; }
  std::size_t Panels() const { return panels_.size(); }
  const QFont& Font() const { return font_; }
  // The axes' titles: once across the columns below them, and once at the
  // left of the first row (a title per panel would run into the next one's).
  void SetAxisTitles(const std::string& x, const std::string& y) {
    if (columns_ > 1) {
      plotLayout()->insertRow(2);
      plotLayout()->addElement(2, 0, new QCPTextElement(this, ToQString(x), font_));
      plotLayout()->setRowStretchFactor(2, 0.001);
    } else {
      for (std::size_t p = 0; p < panels_.size(); ++p)
        if (p + columns_ >= panels_.size()) panels_[p]->axis(QCPAxis::atBottom)->setLabel(ToQString(x));
    }
    panels_.front()->axis(QCPAxis::atLeft)->setLabel(ToQString(y));
  }
  // The height of the panels' area: a single row is taller.
  int PanelsHeight() const { return rows_ == 1 ? kSingleRowHeight : int(rows_) * kPanelRowHeight; }
  // Puts an entry into the legend unless one of that name is there.
  void AddToLegend(QCPAbstractPlottable* plottable) {
    if (legend_names_.insert(plottable->name()).second) plottable->addToLegend();
  }

  EncodedPlot Encode(int height, const std::vector<FigureFormat>& formats) {
    EncodedPlot encoded;
    encoded.width = kReportPlotWidth;
    encoded.height = height + kLegendRowHeight * ArrangeLegend();
    const auto wanted = [&](FigureFormat format) {
      return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    if (wanted(FigureFormat::Png)) encoded.png = Png(encoded.width, encoded.height);
    if (wanted(FigureFormat::Svg)) encoded.svg = Svg(encoded.width, encoded.height);
    if (wanted(FigureFormat::Pdf)) encoded.pdf = Pdf(encoded.width, encoded.height);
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

  // Puts the legend's entries into as many columns as fit the widest side by
  // side, so that no entry is cut off; returns its rows. A legend without
  // entries goes, and its row with it (an empty one would squeeze the plot).
  int ArrangeLegend() {
    std::vector<QCPAbstractLegendItem*> entries;
    for (int i = 0; i < legend->itemCount(); ++i)
      if (legend->item(i)) entries.push_back(legend->item(i));
    if (entries.empty()) {
      plotLayout()->remove(below_);  // and the legend in it
      plotLayout()->simplify();
      return 0;
    }
    int widest = 1;
    for (const QCPAbstractLegendItem* entry : entries)
      widest = std::max(widest, entry->minimumOuterSizeHint().width());
    const QMargins margins = legend->margins();
    const int room = kReportPlotWidth - 2 * kBelowMargin - margins.left() - margins.right();
    const int columns =
        std::clamp((room + legend->columnSpacing()) / (widest + legend->columnSpacing()), 1, kLegendColumns);
    legend->setWrap(columns);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);  // rearranged into the columns
    return (int(entries.size()) + columns - 1) / columns;
  }

  std::string Png(int width, int height) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!toPixmap(width, height, 2.0).save(&buffer, "PNG", kPngQuality))
      throw std::runtime_error("the plot could not be encoded as PNG");
    return png.toStdString();
  }

  std::string Svg(int width, int height) {
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setTitle(ToQString(title_).toHtmlEscaped());  // written as it is given
    Paint(generator, width, height, "SVG");
    return svg.toStdString();
  }

  // A page of the figure's size, a point per pixel.
  std::string Pdf(int width, int height) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(72);
      writer.setCreator("Corvane");
      writer.setTitle(ToQString(title_));
      Paint(writer, width, height, "PDF");
    }
    if (pdf.isEmpty()) throw std::runtime_error("the plot could not be encoded as PDF");
    return pdf.toStdString();
  }

  // Draws the figure as vectors, text as text.
  void Paint(QPaintDevice& device, int width, int height, const char* format) {
    QCPPainter painter;
    if (!painter.begin(&device))
      throw std::runtime_error(std::string("the plot could not be encoded as ") + format);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setFont(font_);  // what an SVG group without text names too
    toPainter(&painter, width, height);
    painter.end();
  }

  std::string title_;
  QFont font_;
  std::vector<QCPAxisRect*> panels_;
  QCPLayoutGrid* below_;  // the legend's place
  std::size_t columns_ = 1, rows_ = 1;
  std::set<QString> legend_names_;
};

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
void AddLine(ReportPlot& plot, QCPAxisRect* panel, const PlotLine& line, bool categories, double offset) {
  const QColor color = ColorOf(line.style);
  std::vector<double> x = line.x;
  for (double& at : x) at += offset;
  QCPGraph* graph = plot.addGraph(panel->axis(QCPAxis::atBottom), panel->axis(QCPAxis::atLeft));
  graph->setName(ToQString(line.name));
  graph->setData(ToQVector(x), ToQVector(line.y), true);
  graph->setPen(QPen(color, 2, PatternOfStyle(line.style).style));
  graph->setScatterStyle(QCPScatterStyle(MarkerOfStyle(line.style).shape, color, Qt::white, 8));
  if (!categories) graph->setScatterSkip(std::max(0, int(line.x.size()) / kMarkersPerLine - 1));
  graph->removeFromLegend();
  plot.AddToLegend(graph);
  if (!line.band_low.empty() && categories) {
    auto* bars = new QCPErrorBars(graph->keyAxis(), graph->valueAxis());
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
}

// A reference's line at its value across the key range, on axes whose key
// axis may be either one.
void AddReference(ReportPlot& plot, QCPAxis* keys, QCPAxis* values, const QCPRange& range,
                  const PlotReference& reference, std::size_t place) {
  QCPGraph* graph = plot.addGraph(keys, values);
  graph->setName(ToQString(reference.name));
  graph->setData({range.lower, range.upper}, {reference.value, reference.value}, true);
  graph->setPen(QPen(QColor(kReferenceColor), 1.5, kReferencePatterns[place % kReferencePatterns.size()]));
  graph->removeFromLegend();
  plot.AddToLegend(graph);
}

// The range of keys and of values of a panel's plottables.
struct Ranges {
  QCPRange keys, values;
  bool has_keys = false, has_values = false;
  void Take(QCPAbstractPlottable* plottable) {
    bool found = false;
    const QCPRange k = plottable->getKeyRange(found);
    if (found) keys = std::exchange(has_keys, true) ? keys.expanded(k) : k;
    const QCPRange v = plottable->getValueRange(found);
    if (found) values = std::exchange(has_values, true) ? values.expanded(v) : v;
  }
  void Take(double value) {
    const QCPRange v(value, value);
    values = std::exchange(has_values, true) ? values.expanded(v) : v;
  }
};

// The labels beside the boxes: under upright boxes when each fits the room
// of its box, broken into lines at its spaces when that fits; otherwise none
// fits there, and the boxes are laid on their sides.
struct BoxLabels {
  bool horizontal = false;
  std::vector<QString> texts;
};
BoxLabels LabelBoxes(const QFont& font, const std::vector<PlotBox>& boxes) {
  const QFontMetrics metrics(font);
  const double room = 0.9 * (kReportPlotWidth - 90) / double(std::max<std::size_t>(boxes.size(), 1));
  int widest = 0, widest_word = 0;
  for (const PlotBox& box : boxes) {
    const QString label = ToQString(box.label);
    widest = std::max(widest, metrics.horizontalAdvance(label));
    for (const QString& word : label.split(' '))
      widest_word = std::max(widest_word, metrics.horizontalAdvance(word));
  }
  BoxLabels labels;
  labels.horizontal = widest > room && widest_word > room;
  const bool broken = widest > room && !labels.horizontal;
  for (const PlotBox& box : boxes) {
    QString label = ToQString(box.label);
    if (broken) label.replace(' ', '\n');
    labels.texts.push_back(label);
  }
  return labels;
}

}  // namespace

PlotStyleText DescribePlotStyle(int style) {
  return {FromQString(ColorOf(style).name(QColor::HexRgb)), ColorOfStyle(style).name,
          MarkerOfStyle(style).name, PatternOfStyle(style).name};
}

EncodedPlot DrawPlot(const LinePlot& description, const std::vector<FigureFormat>& formats) {
  std::vector<std::string> panel_titles;
  for (const PlotPanel& panel : description.panels) panel_titles.push_back(panel.title);
  ReportPlot plot(description.title, panel_titles, description.panel_columns);
  const bool categories = !description.x_categories.empty();
  Ranges ranges;
  for (std::size_t p = 0; p < description.panels.size(); ++p) {
    const std::vector<PlotLine>& lines = description.panels[p].lines;
    QCPAxisRect* panel = plot.Panel(p);
    // Many bands over each other stay apart only when each is light.
    const int alpha = lines.size() <= 3 ? 46 : 24;
    if (!categories)
      for (const PlotLine& line : lines)
        if (!line.band_low.empty()) AddBand(plot, panel, line, alpha);
    for (std::size_t i = 0; i < lines.size(); ++i)
      AddLine(plot, panel, lines[i], categories,
              categories ? 0.05 * (double(i) - double(lines.size() - 1) / 2) : 0);
    for (QCPAbstractPlottable* plottable : panel->plottables()) ranges.Take(plottable);
  }
  for (const PlotReference& reference : description.references) ranges.Take(reference.value);
  // Every panel shares both axes' ranges.
  plot.SetAxisTitles(description.x_label, description.y_label);
  QCPRange x_range = categories ? QCPRange(-0.5, double(description.x_categories.size()) - 0.5) : ranges.keys;
  const double margin = std::max(ranges.values.size() * 0.05, 0.5);
  const QCPRange y_range(description.y_min.value_or(ranges.values.lower - margin),
                         description.y_max.value_or(ranges.values.upper + margin));
  for (std::size_t p = 0; p < plot.Panels(); ++p) {
    QCPAxis* x = plot.Panel(p)->axis(QCPAxis::atBottom);
    QCPAxis* y = plot.Panel(p)->axis(QCPAxis::atLeft);
    for (std::size_t r = 0; r < description.references.size(); ++r)
      AddReference(plot, x, y, x_range, description.references[r], r);
    if (ranges.has_keys || categories) x->setRange(x_range);
    y->setRange(y_range);
    if (description.x_logarithmic) {
      x->setScaleType(QCPAxis::stLogarithmic);
      x->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    }
    if (categories) {
      QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
      for (std::size_t i = 0; i < description.x_categories.size(); ++i)
        ticker->addTick(double(i), ToQString(description.x_categories[i]));
      x->setTicker(ticker);
    }
    if (description.y_whole_ticks) {
      QSharedPointer<QCPAxisTickerFixed> whole(new QCPAxisTickerFixed);
      whole->setTickStep(1);
      whole->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);  // 1, 2, 5 ... apart when crowded
      y->setTicker(whole);
    }
  }
  return plot.Encode(kTitleHeight + plot.PanelsHeight() + kAxisHeight, formats);
}

EncodedPlot DrawPlot(const BoxPlot& description, const std::vector<FigureFormat>& formats) {
  ReportPlot plot(description.title, {""}, 1);
  // Each box is named beside it; the legend names the references only.
  const BoxLabels labels = LabelBoxes(plot.Font(), description.boxes);
  // The boxes' places run along the key axis: the bottom one for upright
  // boxes, the left one, top down, for boxes on their sides.
  QCPAxis* keys = labels.horizontal ? plot.yAxis : plot.xAxis;
  QCPAxis* values = labels.horizontal ? plot.xAxis : plot.yAxis;
  values->setLabel(ToQString(description.value_label));
  QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
  Ranges ranges;
  for (std::size_t i = 0; i < description.boxes.size(); ++i) {
    const PlotBox& box = description.boxes[i];
    const QColor color = ColorOf(box.style);
    QColor fill = color;
    fill.setAlpha(70);
    auto* statistical = new QCPStatisticalBox(keys, values);
    statistical->addData(double(i), box.lower_whisker, box.lower_quartile, box.median, box.upper_quartile,
                         box.upper_whisker, ToQVector(box.outliers));
    statistical->setPen(QPen(color, 2));
    statistical->setBrush(fill);
    statistical->setMedianPen(QPen(Qt::black, 3));
    statistical->setWhiskerPen(QPen(color, 2, Qt::SolidLine));
    statistical->setWhiskerBarPen(QPen(color, 2));
    statistical->setOutlierStyle(QCPScatterStyle(MarkerOfStyle(box.style).shape, color, Qt::white, 7));
    statistical->setWidth(labels.horizontal ? 0.6 : 0.5);
    statistical->removeFromLegend();
    ranges.Take(statistical);
    ticker->addTick(double(i), labels.texts[i]);
  }
  const QCPRange places(-0.6, double(description.boxes.size()) - 0.4);
  for (std::size_t r = 0; r < description.references.size(); ++r) {
    AddReference(plot, keys, values, places, description.references[r], r);
    ranges.Take(description.references[r].value);
  }
  keys->setTicker(ticker);
  keys->grid()->setVisible(false);
  keys->setRange(places);
  keys->setRangeReversed(labels.horizontal);  // the first box on top
  const double margin = std::max(ranges.values.size() * 0.08, 0.5);
  values->setRange(ranges.values.lower - margin, ranges.values.upper + margin);
  int height = kTitleHeight + kSingleRowHeight + kAxisHeight;
  if (labels.horizontal) {
    height = kTitleHeight + kBoxRowHeight * int(description.boxes.size() + 1) + kAxisHeight;
  } else {
    // Labels broken into lines take a line of height each.
    int lines = 1;
    for (const QString& label : labels.texts) lines = std::max(lines, int(label.count('\n')) + 1);
    height += (lines - 1) * QFontMetrics(plot.Font()).height();
  }
  EncodedPlot encoded = plot.Encode(height, formats);
  encoded.horizontal = labels.horizontal;
  return encoded;
}
