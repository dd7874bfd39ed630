#include "platform/report_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <set>

#include "platform/fonts.h"
#include "support/poppler.h"
#include "support/svg_elements.h"

namespace {

const std::vector<FigureFormat> kAll = {FigureFormat::Svg, FigureFormat::Pdf, FigureFormat::Png};

QImage PngOf(const EncodedPlot& plot) {
  return QImage::fromData(reinterpret_cast<const uchar*>(plot.png.data()), int(plot.png.size()), "PNG");
}

QImage SvgDrawn(const EncodedPlot& plot) {
  QSvgRenderer renderer(QByteArray::fromStdString(plot.svg));
  EXPECT_TRUE(renderer.isValid());
  QImage image(plot.width, plot.height, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, which could match a colour by chance.
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The mask drops the alpha byte. The match is exact, so at least one pixel must have the pure
// colour; blended edges do not count.
bool HasColor(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == color) return true;
  return false;
}

std::vector<std::string> TextsOf(const EncodedPlot& plot) { return SvgTexts(ReadSvgElements(plot.svg)); }

int Occurrences(const std::vector<std::string>& texts, const std::string& text) {
  return int(std::count(texts.begin(), texts.end(), text));
}

LinePlot TwoLines() {
  LinePlot lines;
  lines.title = "ft06";
  lines.x_label = "generation";
  lines.y_label = "best makespan";
  lines.panels = {{"",
                   {{"roulette", 0, {0, 1, 2, 3}, {60, 58, 57, 57}, {59, 57, 56, 56}, {61, 59, 58, 58}},
                    {"tournament", 1, {0, 1, 2}, {62, 56, 55}, {}, {}}}}};
  return lines;
}

TEST(ReportPlotTest, APlotIsAnSvgAndAPngAtTwiceItsSizeInTheSeriesColours) {
  LinePlot panels = TwoLines();
  panels.panels.push_back({"second", {{"roulette", 0, {0, 1}, {1, 2}, {}, {}}}});
  LinePlot categories = TwoLines();
  categories.x_categories = {"50", "200", "400", "800"};
  BoxPlot boxes;
  boxes.title = "ft06";
  boxes.value_label = "gap";
  boxes.boxes = {{"roulette", 0, 0, 1, 2, 3, 5, {9}}, {"tournament", 1, 0, 0.5, 1, 2, 3, {}}};

  int i = 0;
  for (const EncodedPlot& plot : {DrawPlot(TwoLines(), kAll), DrawPlot(panels, kAll),
                                  DrawPlot(categories, kAll), DrawPlot(boxes, kAll)}) {
    SCOPED_TRACE(i++);  // the plot
    const QImage png = PngOf(plot);
    ASSERT_EQ(png.size(), QSize(2 * plot.width, 2 * plot.height));
    EXPECT_EQ(plot.width, kReportPlotWidth);
    EXPECT_TRUE(HasColor(png, 0x0072B2));  // the first two of the palette
    EXPECT_TRUE(HasColor(png, 0xD55E00));
    EXPECT_EQ(plot.svg.rfind("<?xml", 0), 0u);
    const QImage svg = SvgDrawn(plot);
    EXPECT_TRUE(HasColor(svg, 0x0072B2));
    EXPECT_TRUE(HasColor(svg, 0xD55E00));
    EXPECT_EQ(plot.pdf.rfind("%PDF-", 0), 0u);
  }
  // Only the formats asked for are made.
  const EncodedPlot svg_only = DrawPlot(TwoLines(), {FigureFormat::Svg});
  EXPECT_FALSE(svg_only.svg.empty());
  EXPECT_TRUE(svg_only.png.empty() && svg_only.pdf.empty());
}

// The figure names its font, and a PDF viewer finds its texts as text in it,
// the font embedded.
TEST(ReportPlotTest, ThePdfKeepsItsTextAsTextInTheFigureFont) {
  LinePlot lines = TwoLines();
  lines.title = "ft06: median best makespan";
  const EncodedPlot plot = DrawPlot(lines, kAll);
  std::set<std::string> families;
  for (const SvgElement& element : ReadSvgElements(plot.svg))
    if (element.attributes.count("font-family")) families.insert(element.attributes.at("font-family"));
  EXPECT_EQ(families, std::set<std::string>{kFigureFontFamily});

  QTemporaryDir dir;
  const std::string path = dir.filePath("plot.pdf").toStdString();
  std::ofstream(path, std::ios::binary) << plot.pdf;
  const std::string text = RunPoppler("pdftotext", {path, "-"});
  for (const char* shown :
       {"ft06: median best makespan", "best makespan", "generation", "roulette", "tournament"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  const std::string fonts = RunPoppler("pdffonts", {path});
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  const std::string info = RunPoppler("pdfinfo", {path});
  EXPECT_NE(info.find(" 580 x " + std::to_string(plot.height) + " pts"), std::string::npos) << info;
}

TEST(ReportPlotTest, NoTwoOfTheFirst64StylesShareBothColourAndMarker) {
  std::set<std::pair<std::string, std::string>> looks;
  std::set<std::string> colors;
  for (int style = 0; style < 64; ++style) {
    const PlotStyleText text = DescribePlotStyle(style);
    looks.insert({text.color, text.marker});
    colors.insert(text.color);
  }
  EXPECT_EQ(looks.size(), 64u);
  EXPECT_EQ(colors.size(), 8u);
  EXPECT_EQ(DescribePlotStyle(0).color, "#0072b2");
  // The ninth comes round to the first colour with another marker.
  EXPECT_EQ(DescribePlotStyle(8).color, DescribePlotStyle(0).color);
  EXPECT_NE(DescribePlotStyle(8).marker, DescribePlotStyle(0).marker);
}

// Small multiples: four panels in two rows, each titled, sharing both axes;
// every line and reference named once in the legend.
TEST(ReportPlotTest, PanelsInRowsShareTheirAxesAndTheLegendNamesEachLineOnce) {
  LinePlot plot;
  plot.title = "small multiples";
  plot.x_label = "evaluations";
  plot.y_label = "best makespan";
  plot.panel_columns = 2;
  for (int p = 0; p < 4; ++p) {
    PlotPanel panel{"p" + std::to_string(p), {}};
    for (int l = 0; l < 3; ++l) {
      const int style = 3 * p + l;
      panel.lines.push_back(
          {"setup " + std::to_string(style), style, {10, 100, 1000}, {90, 80.0 - p, 70.0 - l}, {}, {}});
    }
    plot.panels.push_back(panel);
  }
  plot.panels[1].lines.push_back(plot.panels[0].lines[0]);  // drawn twice, named once
  plot.references = {{"CP-SAT 10 min 55", 55}};
  const EncodedPlot drawn = DrawPlot(plot, {FigureFormat::Svg});
  const std::vector<std::string> texts = TextsOf(drawn);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Occurrences(texts, "p" + std::to_string(p)), 1) << p;
  for (int style = 0; style < 12; ++style)
    EXPECT_EQ(Occurrences(texts, "setup " + std::to_string(style)), 1) << style;
  EXPECT_EQ(Occurrences(texts, "CP-SAT 10 min 55"), 1);
  // The axes' titles once each: a title per panel would run into the next one's.
  EXPECT_EQ(Occurrences(texts, "evaluations"), 1);
  EXPECT_EQ(Occurrences(texts, "best makespan"), 1);
  // Two rows of panels are taller than one.
  LinePlot one_row = plot;
  one_row.panel_columns = 0;
  EXPECT_GT(drawn.height, DrawPlot(one_row, {FigureFormat::Svg}).height);
}

// Labels that fit stand under upright boxes (broken at spaces when that
// fits); longer ones lay the boxes on their sides, labelled at the left, the
// figure growing with them.
TEST(ReportPlotTest, BoxesLieOnTheirSidesWhenTheirLabelsAreLong) {
  const auto boxes = [](int count, const std::string& label) {
    BoxPlot plot;
    plot.title = "la01: final gap per setup";
    plot.value_label = "gap to the upper bound (%)";
    for (int b = 0; b < count; ++b) plot.boxes.push_back({label + std::to_string(b), b, 0, 1, 2, 3, 4, {}});
    return plot;
  };
  const EncodedPlot short_labels = DrawPlot(boxes(4, "p"), {FigureFormat::Svg});
  EXPECT_FALSE(short_labels.horizontal);
  const EncodedPlot broken = DrawPlot(boxes(4, "p100 g200 tournament"), {FigureFormat::Svg});
  EXPECT_FALSE(broken.horizontal);
  EXPECT_EQ(Occurrences(TextsOf(broken), "g200"), 4);  // a line of each label
  const EncodedPlot twelve = DrawPlot(boxes(12, "p100 g200 tournament"), {FigureFormat::Svg});
  EXPECT_TRUE(twelve.horizontal);
  EXPECT_EQ(Occurrences(TextsOf(twelve), "p100 g200 tournament11"), 1);
  EXPECT_GT(DrawPlot(boxes(24, "p100 g200 tournament"), {FigureFormat::Svg}).height, twelve.height);
  // A reference is a line named in a legend of its own.
  BoxPlot with_reference = boxes(2, "p");
  with_reference.references = {{"CP-SAT 0.5", 0.5}};
  EXPECT_EQ(Occurrences(TextsOf(DrawPlot(with_reference, {FigureFormat::Svg})), "CP-SAT 0.5"), 1);
}

// Titles come from instance names in the records; the tick labels must read
// as the tables beside them do, whatever the user's locale.
TEST(ReportPlotTest, TheSvgHoldsAnyTitleAndItsNumbersHaveAPointInEveryLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  LinePlot lines;
  lines.title = "a<b>&\"c\"</title>";
  lines.x_label = "generation";
  lines.y_label = "fraction";
  lines.panels = {{"", {{"roulette", 0, {0, 1, 2}, {0.1, 0.25, 0.5}, {}, {}}}}};
  const EncodedPlot plot = DrawPlot(lines, {FigureFormat::Svg});
  QLocale::setDefault(before);

  EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(plot.svg)).isValid());
  EXPECT_NE(plot.svg.find("<title>a&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_NE(plot.svg.find(">0.5<"), std::string::npos);
  EXPECT_EQ(plot.svg.find(">0,5<"), std::string::npos);
}

}  // namespace
