/*
 * Turns one list of shapes into SVG text, PDF bytes or PNG bytes. The SVG is written out directly,
 * while PDF and PNG share one painting routine, so a new kind of shape or a new field has to be
 * handled in both places. Both ways lay the background first and then take the shapes in list
 * order, later ones over earlier ones. Painting and measuring text need Qt's application object,
 * which MakePictureApplication provides in a process that has none.
 */
#include "platform/vector_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <charconv>
#include <clocale>
#include <cmath>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/application.h"
#include "platform/markup_text.h"
#include "platform/qt_bridge.h"

namespace {

// At most two decimals, a point in every locale, no trailing zeros.
std::string N(double value) {
  char text[32];
  const double rounded = std::round(value * 100) / 100;
  // A small negative such as -0.001 rounds to minus zero, which equals 0 and is replaced by 0.0,
  // so the text is "0" and not "-0".
  const auto end =
      std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 2).ptr;
  std::string result(text, end);
  while (result.back() == '0') result.pop_back();
  // The two fixed decimals put a point in the text, where the stripping of zeros stops, so those
  // of the whole part stay: 100.00 becomes "100." and then "100", while 12.50 becomes "12.5".
  if (result.back() == '.') result.pop_back();
  return result;
}

std::string Hex(std::uint32_t color) {
  static const char* const kDigits = "0123456789abcdef";
  std::string text = "#";
  // Six digits from the highest down, leading zeros kept: 0x00FF0A gives "#00ff0a". Bits above the
  // lowest 24 are dropped.
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(color >> shift) & 0xF];
  return text;
}

QColor Color(std::uint32_t rgb) {
  return QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

// Qt's pixel sizes are whole numbers, so 12.6 is set as 13. Painting and PictureTextWidth both
// take their font from here, so a measured width is that of the painted text; the SVG keeps the
// fraction.
QFont FigureFont(double font_size, bool bold) {
  QFont font(kFigureFontFamily);
  font.setPixelSize(int(std::lround(font_size)));
  font.setBold(bold);
  return font;
}

void Paint(const VectorPicture& picture, QPainter& painter) {
  painter.fillRect(QRectF(0, 0, picture.width, picture.height), Color(picture.background));
  for (const PictureShape& shape : picture.shapes) {
    // A width of 0 has to become no pen at all, since Qt draws a pen of width 0 as a line one
    // pixel thin.
    const QPen pen = shape.stroke_width > 0 ? QPen(Color(shape.stroke), shape.stroke_width) : QPen(Qt::NoPen);
    switch (shape.kind) {
      case PictureShape::Kind::Rect:
        painter.setPen(pen);
        painter.setBrush(shape.filled ? QBrush(Color(shape.fill)) : QBrush(Qt::NoBrush));
        painter.drawRect(QRectF(shape.x, shape.y, shape.width, shape.height));
        break;
      case PictureShape::Kind::Line:
        painter.setPen(pen);
        painter.drawLine(QPointF(shape.x, shape.y), QPointF(shape.x + shape.width, shape.y + shape.height));
        break;
      case PictureShape::Kind::Text: {
        const QFont font = FigureFont(shape.font_size, shape.bold);
        painter.setFont(font);
        painter.setPen(Color(shape.fill));
        const QString text = ToQString(shape.text);
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        // drawText starts at the left end of the baseline, so the anchor becomes a shift: a text
        // 40 wide starts at -20 for Middle and at -40 for End.
        const double shift = shape.anchor == PictureShape::Anchor::Start    ? 0
                             : shape.anchor == PictureShape::Anchor::Middle ? -width / 2
                                                                            : -width;
        painter.save();
        // With the origin moved to the anchor, the turn pivots on it and the shift runs along the
        // text's own direction, upright or turned. The restore undoes both for the next shape.
        painter.translate(shape.x, shape.y);
        if (shape.vertical) painter.rotate(-90);
        painter.drawText(QPointF(shift, 0), text);
        painter.restore();
        break;
      }
    }
  }
}

std::string Bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace

std::string PictureSvg(const VectorPicture& picture) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << picture.width << "\" height=\""
      << picture.height << "\" viewBox=\"0 0 " << picture.width << ' ' << picture.height
      << "\" font-family=\"" << kFigureFontFamily << ", Arial, sans-serif\">\n";
  svg << "<rect width=\"" << picture.width << "\" height=\"" << picture.height << "\" fill=\""
      << Hex(picture.background) << "\"/>\n";
  for (const PictureShape& shape : picture.shapes) {
    const std::string css = shape.css_class.empty() ? "" : " class=\"" + MarkupText(shape.css_class) + "\"";
    const std::string stroke =
        shape.stroke_width > 0
            ? " stroke=\"" + Hex(shape.stroke) + "\" stroke-width=\"" + N(shape.stroke_width) + "\""
            : "";
    // In SVG a title is a child element, so it has to stand between a shape's opening and closing
    // tags.
    const std::string title = shape.title.empty() ? "" : "<title>" + MarkupText(shape.title) + "</title>";
    switch (shape.kind) {
      case PictureShape::Kind::Rect:
        svg << "<rect" << css << " x=\"" << N(shape.x) << "\" y=\"" << N(shape.y) << "\" width=\""
            << N(shape.width) << "\" height=\"" << N(shape.height) << "\" fill=\""
            << (shape.filled ? Hex(shape.fill) : "none") << '"' << stroke;
        break;
      case PictureShape::Kind::Line:
        svg << "<line" << css << " x1=\"" << N(shape.x) << "\" y1=\"" << N(shape.y) << "\" x2=\""
            << N(shape.x + shape.width) << "\" y2=\"" << N(shape.y + shape.height) << '"' << stroke;
        break;
      case PictureShape::Kind::Text: {
        // In the order of PictureShape::Anchor, whose value is the index.
        static const char* const kAnchors[] = {"start", "middle", "end"};
        svg << "<text" << css << " x=\"" << N(shape.x) << "\" y=\"" << N(shape.y) << "\" font-size=\""
            << N(shape.font_size) << "\" fill=\"" << Hex(shape.fill) << "\" text-anchor=\""
            << kAnchors[int(shape.anchor)] << '"';
        if (shape.bold) svg << " font-weight=\"bold\"";
        if (shape.vertical) svg << " transform=\"rotate(-90 " << N(shape.x) << ' ' << N(shape.y) << ")\"";
        svg << '>' << title << MarkupText(shape.text) << "</text>\n";
        // A text has closed its own element; going on to the next shape skips the ending below,
        // which is for rectangles and lines.
        continue;
      }
    }
    // The tag is still open here: it closes itself when there is no title, and otherwise takes the
    // title inside and gets a closing tag of its kind.
    svg << (title.empty()
                ? "/>\n"
                : ">" + title + "</" + (shape.kind == PictureShape::Kind::Rect ? "rect" : "line") + ">\n");
  }
  svg << "</svg>\n";
  return svg.str();
}

std::string PicturePdf(const VectorPicture& picture) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in a block of its own, so that it is finished and gone before the bytes are
    // looked at.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(picture.width, picture.height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);  // a point per pixel
    writer.setCreator("Corvane");
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the PDF file could not be made");
    Paint(picture, painter);
    painter.end();
  }
  if (pdf.isEmpty()) throw std::runtime_error("the PDF file could not be made");
  return Bytes(pdf);
}

std::string PicturePng(const VectorPicture& picture, int scale) {
  // The new image's pixels are not set; the background that Paint lays first covers them all.
  QImage image(picture.width * scale, picture.height * scale, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    // Shapes keep the picture's coordinates, and strokes and fonts grow with them: at scale 2, a
    // picture of 800 by 600 fills 1600 by 1200 pixels.
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Paint(picture, painter);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Qt's quality 80 is zlib's fastest compression, for the report's large print PNGs.
  if (!image.save(&buffer, "PNG", scale > 1 ? 80 : -1))
    throw std::runtime_error("the PNG file could not be encoded");
  return Bytes(png);
}

double PictureTextWidth(const std::string& text, double font_size, bool bold) {
  return QFontMetricsF(FigureFont(font_size, bold)).horizontalAdvance(ToQString(text));
}

bool FigureFontInstalled() {
  // QFontInfo tells the font Qt really matched, so another family here means a substitute.
  return QFontInfo(QFont(kFigureFontFamily)).family() == QLatin1String(kFigureFontFamily);
}

void MakePictureApplication() {
  static std::once_flag made;
  std::call_once(made, [] {
    if (QCoreApplication::instance()) return;
    // Qt sets the C library's locale from the environment as it starts.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    // Static, because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 3;
    static char name[] = "corvane", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QGuiApplication(argc, argv);  // kept for the life of the process
    std::setlocale(LC_ALL, locale.c_str());
    SilencePlatformWarnings();
  });
  // Checked on every call, outside the once-only part, so each caller gets the error and not just
  // the first.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw std::runtime_error(
        "this process has a Qt application without graphics, which cannot draw pictures");
}
