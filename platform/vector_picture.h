// A picture of rectangles, lines and texts, written as SVG text here, and
// painted with Qt into a PDF (one page of the picture's size, a point per
// pixel, text as text and every shape a shape of its own) or a PNG of its
// size. A shape may carry a title, which SVG keeps as its <title> (a browser
// shows it on hover), and a class, which SVG keeps as its class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts.h"

struct PictureShape {
  enum class Kind { Rect, Line, Text } kind = Kind::Rect;
  // A rectangle's corner and size; a line's ends (x, y) and (x + width,
  // y + height); a text's anchor point on its baseline.
  double x = 0, y = 0, width = 0, height = 0;
  std::uint32_t fill = 0xFFFFFF;  // 0xRRGGBB: a rectangle's inside, a text's colour
  bool filled = true;             // a rectangle without it is only its outline
  std::uint32_t stroke = 0;       // 0xRRGGBB of a line, or of a rectangle's outline
  double stroke_width = 0;        // 0: no outline
  std::string text;
  double font_size = 12;
  bool bold = false;
  enum class Anchor { Start, Middle, End } anchor = Anchor::Start;
  bool vertical = false;  // a text read upwards, turned about its anchor
  std::string title, css_class;
};

struct VectorPicture {
  int width = 0, height = 0;
  std::uint32_t background = 0xFFFFFF;
  std::vector<PictureShape> shapes;  // painted in this order
};

// The picture's texts are set in kFigureFontFamily.
std::string PictureSvg(const VectorPicture& picture);
// Need the application object on any platform, offscreen included, with its
// fonts; raise std::runtime_error when the file cannot be encoded. The PNG
// has scale times the picture's pixels each way (2 for print, compressed
// the fastest way: such files are large, and many).
std::string PicturePdf(const VectorPicture& picture);
std::string PicturePng(const VectorPicture& picture, int scale = 1);

// The width in pixels of a text set in kFigureFontFamily at the size given,
// for laying pictures out. Needs the application object.
double PictureTextWidth(const std::string& text, double font_size, bool bold = false);
// Whether kFigureFontFamily is installed: when it is not, the figures are
// laid out in another font than the one they name.
bool FigureFontInstalled();

// For a library that draws in a process of its own making (the Python
// module): makes Qt's application on the offscreen platform, once, with
// Qt's messages kept off standard error and the C library's locale left as
// it was; nothing when the process has a graphical application already.
// Raises std::runtime_error when it has one that cannot draw.
void MakePictureApplication();
