// The figures of the report: what each one draws, its file name and the
// caption that says what it shows and how many runs it holds, and a note for
// every figure that cannot be drawn from the runs at hand.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "analysis/experiment_analysis.h"
#include "platform/report_plot.h"

struct Figure {
  std::string name;  // file name without extension, under plots/
  std::string caption;
  std::variant<LinePlot, BoxPlot> plot;
};

struct FigureGroup {
  std::vector<Figure> figures;
  std::vector<std::string> notes;  // figures left out, and why
};

// The effort axis of the convergence figures is logarithmic when its largest
// effort is more than this many times its smallest (two decades).
inline constexpr double kLogarithmicSpan = 100;

struct ReportFigures {
  FigureGroup summary;                 // the setups' ranks across two or more instances
  std::vector<FigureGroup> instances;  // in the order of analysis.instances
  FigureGroup sweeps;                  // gap against each parameter the setups vary
};

ReportFigures PlanFigures(const ExperimentAnalysis& analysis);
