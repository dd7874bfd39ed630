#include "analysis/report_figures.h"

#include <numeric>

namespace {

// A name that is safe in any file system and any URL.
std::string FileNamePart(const std::string& name) {
  std::string part;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    part += plain ? c : '_';
  }
  return part.substr(0, 60);
}

std::string Runs(int count) { return std::to_string(count) + (count == 1 ? " run" : " runs"); }

// "a (10 runs), b (9 runs)"
template <typename Series>
std::string RunsPerSetup(const std::vector<Series>& series) {
  std::string text;
  for (const Series& s : series) text += (text.empty() ? "" : ", ") + s.setup + " (" + Runs(s.runs) + ")";
  return text;
}

std::vector<double> Generations(std::size_t count) {
  std::vector<double> x(count);
  std::iota(x.begin(), x.end(), 0.0);
  return x;
}

Figure Convergence(const InstanceAnalysis& instance, const std::string& stem) {
  LinePlot plot;
  plot.title = instance.name + ": median best makespan per generation";
  plot.x_label = "generation";
  plot.y_label = "best makespan";
  plot.panels.resize(1);
  for (const SetupConvergence& setup : instance.convergence)
    plot.panels[0].lines.push_back({setup.setup, setup.style, Generations(setup.median.size()), setup.median,
                                    setup.lower_quartile, setup.upper_quartile});
  const std::string caption =
      "The median over the runs of the best makespan found by each generation, one line per setup, with the "
      "band from the lower to the upper quartile. A run that stopped early keeps its last best. " +
      Runs(instance.runs) + ": " + RunsPerSetup(instance.convergence) + ".";
  return {stem + "-convergence", caption, plot};
}

Figure WithinGap(const InstanceAnalysis& instance, const std::string& stem) {
  LinePlot plot;
  plot.title = instance.name + ": runs within a gap of the upper bound";
  plot.x_label = "generation";
  plot.y_label = "fraction of runs";
  plot.y_min = -0.03;
  plot.y_max = 1.03;
  for (std::size_t t = 0; t < kGapThresholds.size(); ++t) {
    PlotPanel panel;
    panel.title = "gap ≤ " + std::to_string(kGapThresholds[t]) + " %";
    for (const SetupConvergence& setup : instance.convergence)
      panel.lines.push_back(
          {setup.setup, setup.style, Generations(setup.within_gap[t].size()), setup.within_gap[t], {}, {}});
    plot.panels.push_back(panel);
  }
  const std::string caption =
      "The fraction of runs whose best makespan so far lies within 0 %, 1 % and 5 % of the upper bound " +
      std::to_string(*instance.upper_bound) + " (left to right), per generation; one line per setup. " +
      Runs(instance.runs) + ": " + RunsPerSetup(instance.convergence) + ".";
  return {stem + "-within-gap", caption, plot};
}

Figure FinalValues(const InstanceAnalysis& instance, const std::string& stem) {
  BoxPlot plot;
  const std::string what = instance.final_values_are_gaps ? "final gap" : "final best makespan";
  plot.title = instance.name + ": " + what + " per setup";
  plot.y_label = instance.final_values_are_gaps ? "gap to the upper bound (%)" : "best makespan";
  for (const SetupFinalValues& setup : instance.final_values) {
    const BoxSummary& b = setup.box;
    plot.boxes.push_back({setup.setup, setup.style, b.lower_whisker, b.lower_quartile, b.median,
                          b.upper_quartile, b.upper_whisker, b.outliers});
  }
  const std::string caption =
      std::string(instance.final_values_are_gaps
                      ? "The gap of each run's best makespan to the upper bound " +
                            std::to_string(*instance.upper_bound) + ", in percent, per setup"
                      : "Each run's best makespan per setup (the instance has no upper bound, so no gap)") +
      ": the box spans the lower to the upper quartile, the thick line is the median, the whiskers reach the "
      "furthest run within 1.5 box heights, runs beyond them are drawn one by one. " +
      Runs(instance.runs) + ": " + RunsPerSetup(instance.final_values) + ".";
  return {stem + "-final", caption, plot};
}

Figure Sweep(const ParameterSweep& sweep) {
  LinePlot plot;
  plot.title = "Final gap against " + sweep.parameter;
  plot.x_label = sweep.parameter;
  plot.y_label = "gap to the upper bound (%)";
  plot.x_categories = sweep.values;
  int runs = 0;
  std::string per_instance;
  plot.panels.resize(1);
  for (const ParameterSweep::Line& line : sweep.lines) {
    plot.panels[0].lines.push_back({line.instance,
                                    line.style,
                                    {line.value_index.begin(), line.value_index.end()},
                                    line.median,
                                    line.lower_quartile,
                                    line.upper_quartile});
    const int line_runs = std::accumulate(line.runs.begin(), line.runs.end(), 0);
    runs += line_runs;
    per_instance += (per_instance.empty() ? "" : ", ") + line.instance + " (" + Runs(line_runs) + ")";
  }
  const std::string caption = "The median final gap of the runs at each " + sweep.parameter +
                              " the setups try, pooled over the other parameters, with bars from the lower "
                              "to the upper quartile; "
                              "one line per instance. " +
                              Runs(runs) + ": " + per_instance + ".";
  return {"parameter-" + FileNamePart(sweep.parameter), caption, plot};
}

}  // namespace

ReportFigures PlanFigures(const ExperimentAnalysis& analysis) {
  ReportFigures figures;
  for (std::size_t i = 0; i < analysis.instances.size(); ++i) {
    const InstanceAnalysis& instance = analysis.instances[i];
    FigureGroup group;
    const std::string stem = std::to_string(i + 1) + "-" + FileNamePart(instance.name);
    if (instance.setups.empty()) {
      group.notes.push_back("No figures: every run of " + instance.name + " failed.");
      figures.instances.push_back(group);
      continue;
    }
    if (instance.runs_without_trace > 0) {
      group.notes.push_back("The convergence figures are left out: " +
                            std::to_string(instance.runs_without_trace) + " of " + Runs(instance.runs) +
                            " carry no trace of the generations (record them with --record-trace; a merged "
                            "CSV never holds traces).");
    } else {
      group.figures.push_back(Convergence(instance, stem));
      if (instance.upper_bound) {
        group.figures.push_back(WithinGap(instance, stem));
      } else {
        group.notes.push_back("No figure of runs within a gap: " + instance.name + " has no upper bound.");
      }
    }
    group.figures.push_back(FinalValues(instance, stem));
    figures.instances.push_back(group);
  }
  for (const ParameterSweep& sweep : analysis.sweeps) {
    if (sweep.lines.empty()) {
      figures.sweeps.notes.push_back("No figure of the gap against " + sweep.parameter +
                                     ": no instance with an upper bound tries more than one value.");
    } else {
      figures.sweeps.figures.push_back(Sweep(sweep));
    }
  }
  return figures;
}
