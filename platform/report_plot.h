// The figures of an experiment's report, drawn off screen with QCustomPlot
// in kFigureFontFamily and encoded as SVG, PDF (its text kept as text) and
// PNG (at twice its size, for print). A series is told apart by colour, from
// a palette that readers with the common colour-vision deficiencies can tell
// apart (Okabe and Ito's), and by its marker and line pattern too, so that
// colour is never the only cue.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The width of every figure in pixels; two fit side by side on the page.
inline constexpr int kReportPlotWidth = 580;

// The files a figure is written as.
enum class FigureFormat { Svg, Pdf, Png };

struct PlotLine {
  std::string name;  // its legend entry
  // Its colour, marker and line pattern (DescribePlotStyle): no two of the
  // first 64 styles share both colour and marker.
  int style = 0;
  std::vector<double> x, y;
  // A shaded band from band_low to band_high at each x (error bars over
  // categories), or none when empty.
  std::vector<double> band_low, band_high;
};

struct PlotPanel {
  std::string title;  // above the panel, or none when empty
  std::vector<PlotLine> lines;
};

// A value from outside the runs (another solver's makespan): a grey line
// across every panel, named in the legend.
struct PlotReference {
  std::string name;
  double value = 0;
};

struct LinePlot {
  std::string title, x_label, y_label;
  // When given, x holds the indices 0, 1, ... of these texts, which label the axis.
  std::vector<std::string> x_categories;
  bool x_logarithmic = false;          // x must then be positive
  std::optional<double> y_min, y_max;  // fixed ends of the y axis; none: fitted to the data
  bool y_whole_ticks = false;          // ticks of the y axis at whole numbers only (ranks)
  // Small multiples: the panels in rows of panel_columns (0: all in one
  // row), sharing both axes' ranges. The legend names every line once.
  std::vector<PlotPanel> panels;
  int panel_columns = 0;
  std::vector<PlotReference> references;  // lines at these y values
};

struct PlotBox {
  std::string label;  // beside the box
  int style = 0;      // its colour
  double lower_whisker, lower_quartile, median, upper_quartile, upper_whisker;
  std::vector<double> outliers;  // drawn one by one
};

// Upright boxes side by side, their labels under them (broken into lines
// at spaces when that fits); boxes lying one above the other, their labels
// at the left, when the labels are too long for that.
struct BoxPlot {
  std::string title, value_label;
  std::vector<PlotBox> boxes;
  std::vector<PlotReference> references;  // lines at these values
};

struct EncodedPlot {
  std::string svg, pdf, png;  // the files' bytes, of the formats asked for (the others empty)
  int width, height;          // in pixels: the PNG has twice as many each way
  bool horizontal = false;    // a box plot whose boxes lie one above the other
};

// How the style-th series is drawn, in words and as a colour "#RRGGBB".
struct PlotStyleText {
  std::string color, color_name, marker, pattern;
};
PlotStyleText DescribePlotStyle(int style);

// Need the application object (TApplication) on any platform, offscreen
// included. Raise std::runtime_error when a file cannot be encoded.
EncodedPlot DrawPlot(const LinePlot& description, const std::vector<FigureFormat>& formats);
EncodedPlot DrawPlot(const BoxPlot& description, const std::vector<FigureFormat>& formats);
