// The figures of the report: what each one draws, its file name and the
// caption that says what it shows and how many runs it holds, and a note for
// every figure that cannot be drawn from the runs at hand.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/experiment_analysis.h"
#include "platform/report_plot.h"
#include "platform/vector_picture.h"

struct Figure {
  std::string name;  // file name without extension, under plots/
  std::string caption;
  std::variant<LinePlot, BoxPlot, VectorPicture> plot;
};

struct FigureGroup {
  std::vector<Figure> figures;
  std::vector<std::string> notes;  // figures left out, and why
};

// The effort axis of the convergence figures is logarithmic when its largest
// effort is more than this many times its smallest (two decades).
inline constexpr double kLogarithmicSpan = 100;

struct ReportFigures {
  // Across the instances: the (run, target) pairs reached on all of them,
  // and the critical-difference diagram of the mean ranks.
  FigureGroup summary;
  std::vector<FigureGroup> instances;  // in the order of analysis.instances
  FigureGroup sweeps;                  // gap against each parameter the setups vary
};

// Needs the application object (the rank diagram's labels are measured).
ReportFigures PlanFigures(const ExperimentAnalysis& analysis);

// The figure's width in pixels, as the page shows it.
int FigureWidth(const Figure& figure);

// A figure's files in the formats asked for (a PNG at twice the size).
// Raises std::runtime_error when one cannot be encoded.
EncodedPlot DrawFigure(const Figure& figure, const std::vector<FigureFormat>& formats);

// "svg,pdf,png", each of them once, in any order; none for anything else.
std::optional<std::vector<FigureFormat>> ParseFigureFormats(const std::string& text);
// "svg", "pdf" or "png".
const char* FigureExtension(FigureFormat format);
// Links to a figure's files under plots/ in the formats given:
// <a href="plots/NAME.svg">SVG</a>, ...
std::string FileLinks(const std::string& name, const std::vector<FigureFormat>& formats);
