/*
 * Draws plots and checks them by reading both encodings back with Qt: the PNG is decoded, the SVG
 * is rendered at the size the plot states, and both images are searched for the colours of the
 * series. No reference pictures are compared, so the layout can change without breaking these
 * tests.
 */
#include "platform/report_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <set>

namespace {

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

TEST(ReportPlotTest, APlotIsAPngAndAnSvgOfItsSizeInTheSeriesColours) {
  LinePlot lines;
  lines.title = "ft06";
  lines.x_label = "generation";
  lines.y_label = "best makespan";
  // The series differ in length, and the second leaves its last two lists empty; drawing has to
  // accept both.
  lines.panels = {{"",
                   {{"roulette", 0, {0, 1, 2, 3}, {60, 58, 57, 57}, {59, 57, 56, 56}, {61, 59, 58, 58}},
                    {"tournament", 1, {0, 1, 2}, {62, 56, 55}, {}, {}}}}};
  LinePlot panels = lines;
  panels.panels.push_back({"second", {{"roulette", 0, {0, 1}, {1, 2}, {}, {}}}});
  LinePlot categories = lines;
  categories.x_categories = {"50", "200", "400", "800"};
  BoxPlot boxes;
  boxes.title = "ft06";
  boxes.y_label = "gap";
  boxes.boxes = {{"roulette", 0, 0, 1, 2, 3, 5, {9}}, {"tournament", 1, 0, 0.5, 1, 2, 3, {}}};

  int i = 0;
  for (const EncodedPlot& plot : {DrawPlot(lines), DrawPlot(panels), DrawPlot(categories), DrawPlot(boxes)}) {
    // The number in a failure is the place in the list: 0 lines, 1 panels, 2 categories, 3 boxes.
    SCOPED_TRACE(i++);  // the plot
    const QImage png = PngOf(plot);
    ASSERT_EQ(png.size(), QSize(plot.width, plot.height));
    EXPECT_EQ(plot.width, kReportPlotWidth);
    EXPECT_TRUE(HasColor(png, 0x0072B2));  // the first two of the palette
    EXPECT_TRUE(HasColor(png, 0xD55E00));
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(plot.svg.rfind("<?xml", 0), 0u);
    const QImage svg = SvgDrawn(plot);
    EXPECT_TRUE(HasColor(svg, 0x0072B2));
    EXPECT_TRUE(HasColor(svg, 0xD55E00));
  }
}

TEST(ReportPlotTest, NoTwoOfTheFirstStylesShareAColourOrAMarker) {
  std::set<std::string> colors, markers;
  // A set drops duplicates, so eight entries mean eight different values.
  for (int style = 0; style < 8; ++style) {
    colors.insert(DescribePlotStyle(style).color);
    markers.insert(DescribePlotStyle(style).marker);
  }
  EXPECT_EQ(colors.size(), 8u);
  EXPECT_EQ(markers.size(), 8u);
  EXPECT_EQ(DescribePlotStyle(0).color, "#0072b2");
  EXPECT_EQ(DescribePlotStyle(8).color, DescribePlotStyle(0).color);  // round again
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
  const EncodedPlot plot = DrawPlot(lines);
  // The default locale belongs to the whole process, so it is restored as soon as the plot is
  // drawn.
  QLocale::setDefault(before);

  EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(plot.svg)).isValid());
  // Unescaped, the name's own closing tag would end the title early. The search stops before the
  // quotes, which XML text may hold plain or escaped.
  EXPECT_NE(plot.svg.find("<title>a&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_NE(plot.svg.find(">0.5<"), std::string::npos);
  EXPECT_EQ(plot.svg.find(">0,5<"), std::string::npos);
}

}  // namespace
