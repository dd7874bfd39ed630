// The figures of an experiment's report, drawn off screen with QCustomPlot
// and encoded as PNG and SVG. A series is told apart by colour, from a
// palette that readers with the common colour-vision deficiencies can tell
// apart (Okabe and Ito's), and by its marker and line pattern too, so that
// colour is never the only cue.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The width of every figure, and its height without the legend, in pixels.
inline constexpr int kReportPlotWidth = 880;
inline constexpr int kReportPlotHeight = 440;

struct PlotLine {
  std::string name;  // its legend entry
  int style = 0;     // its colour, marker and line pattern: the style-th of each, round again after the last
  std::vector<double> x, y;
  // A shaded band from band_low to band_high at each x (error bars over
  // categories), or none when empty.
  std::vector<double> band_low, band_high;
};

struct PlotPanel {
  std::string title;  // above the panel, or none when empty
  std::vector<PlotLine> lines;
};

struct LinePlot {
  std::string title, x_label, y_label;
  // When given, x holds the indices 0, 1, ... of these texts, which label the axis.
  std::vector<std::string> x_categories;
  bool x_logarithmic = false;          // x must then be positive
  std::optional<double> y_min, y_max;  // fixed ends of the y axis; none: fitted to the data
  bool y_whole_ticks = false;          // ticks of the y axis at whole numbers only (ranks)
  // Side by side, sharing the y axis's range; the legend names the first panel's lines.
  std::vector<PlotPanel> panels;
};

struct PlotBox {
  std::string label;  // under the box
  int style = 0;      // its colour
  double lower_whisker, lower_quartile, median, upper_quartile, upper_whisker;
  std::vector<double> outliers;  // drawn one by one
};

struct BoxPlot {
  std::string title, y_label;
  std::vector<PlotBox> boxes;
};

struct EncodedPlot {
  std::string png, svg;  // the files' bytes
  int width, height;     // in pixels: the height grows with the rows of the legend
};

// How the style-th series is drawn, in words and as a colour "#RRGGBB".
struct PlotStyleText {
  std::string color, color_name, marker, pattern;
};
PlotStyleText DescribePlotStyle(int style);

// Needs the application object (TApplication) on any platform, offscreen included.
EncodedPlot DrawPlot(const LinePlot& description);
EncodedPlot DrawPlot(const BoxPlot& description);
