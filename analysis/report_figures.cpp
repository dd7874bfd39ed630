#include "analysis/report_figures.h"

#include <algorithm>
#include <numeric>

#include "records/record_folder.h"

namespace {

// A name's part of a figure's file name, at most 60 bytes.
std::string FileNamePart(const std::string& name) { return SafeFileName(name).substr(0, 60); }

std::string Runs(int count) { return std::to_string(count) + (count == 1 ? " run" : " runs"); }

// Names series by the labels of their setups.
class Labels {
 public:
  explicit Labels(const ExperimentAnalysis& analysis) : labels_(analysis.labels) {}
  const std::string& Of(int style) const { return labels_[std::size_t(style)]; }
  // "p50 (10 runs), p200 (9 runs)"
  template <typename Series>
  std::string RunsPerSetup(const std::vector<Series>& series) const {
    std::string text;
    for (const Series& s : series)
      text += (text.empty() ? "" : ", ") + Of(s.style) + " (" + Runs(s.runs) + ")";
    return text;
  }

 private:
  const std::vector<std::string>& labels_;
};

// The effort axis as the figures name it, and the words of their captions.
struct AxisWords {
  std::string label, per;  // "evaluations (chromosomes decoded)", "evaluation"
};
AxisWords WordsOf(EffortAxis axis) {
  switch (axis) {
    case EffortAxis::Evaluations:
      return {"evaluations (chromosomes decoded)", "number of evaluations"};
    case EffortAxis::Generations:
      return {"generations", "number of generations"};
    case EffortAxis::Milliseconds:
      return {"milliseconds (estimated per run)", "time in milliseconds"};
  }
  return {};
}

// A logarithmic effort axis when the efforts span more than two decades.
bool LogarithmicEffort(const InstanceAnalysis& instance) {
  double low = 0, high = 0;
  for (const SetupConvergence& setup : instance.convergence) {
    if (setup.effort.empty()) continue;
    low = low == 0 ? setup.effort.front() : std::min(low, setup.effort.front());
    high = std::max(high, setup.effort.back());
  }
  return low > 0 && high / low > kLogarithmicSpan;
}

LinePlot EffortPlot(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance) {
  LinePlot plot;
  plot.x_label = WordsOf(analysis.axis).label;
  plot.x_logarithmic = LogarithmicEffort(instance);
  return plot;
}

std::string AxisSentence(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance) {
  return " Effort is the " + WordsOf(analysis.axis).per + " each run has spent" +
         (LogarithmicEffort(instance) ? ", on a logarithmic axis." : ".");
}

Figure Convergence(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                   const std::string& stem) {
  const Labels labels(analysis);
  LinePlot plot = EffortPlot(analysis, instance);
  plot.title = instance.name + ": median best makespan over the effort";
  plot.y_label = "best makespan";
  plot.panels.resize(1);
  for (const SetupConvergence& setup : instance.convergence)
    plot.panels[0].lines.push_back({labels.Of(setup.style), setup.style, setup.effort, setup.median,
                                    setup.lower_quartile, setup.upper_quartile});
  const std::string caption =
      "The median over the runs of the best makespan found by each effort, one line per setup, with the "
      "band from the lower to the upper quartile. A run that stopped early keeps its last best." +
      AxisSentence(analysis, instance) + " " + Runs(instance.runs) + ": " +
      labels.RunsPerSetup(instance.convergence) + ".";
  return {stem + "-convergence", caption, plot};
}

Figure WithinGap(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                 const std::string& stem) {
  const Labels labels(analysis);
  LinePlot plot = EffortPlot(analysis, instance);
  plot.title = instance.name + ": runs within a gap of the upper bound";
  plot.y_label = "fraction of runs";
  plot.y_min = -0.03;
  plot.y_max = 1.03;
  for (std::size_t t = 0; t < kGapThresholds.size(); ++t) {
    PlotPanel panel;
    panel.title = "gap ≤ " + std::to_string(kGapThresholds[t]) + " %";
    for (const SetupConvergence& setup : instance.convergence)
      panel.lines.push_back({labels.Of(setup.style), setup.style, setup.effort, setup.within_gap[t], {}, {}});
    plot.panels.push_back(panel);
  }
  const std::string caption =
      "The fraction of runs whose best makespan so far lies within 0 %, 1 % and 5 % of the upper bound " +
      std::to_string(*instance.upper_bound) + " (left to right), over the effort; one line per setup." +
      AxisSentence(analysis, instance) + " " + Runs(instance.runs) + ": " +
      labels.RunsPerSetup(instance.convergence) + ".";
  return {stem + "-within-gap", caption, plot};
}

Figure TargetsReached(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                      const std::string& stem) {
  const Labels labels(analysis);
  LinePlot plot = EffortPlot(analysis, instance);
  plot.title = instance.name + ": (run, target) pairs reached";
  plot.y_label = "fraction of (run, target) pairs";
  plot.y_min = -0.03;
  plot.y_max = 1.03;
  plot.panels.resize(1);
  for (const SetupConvergence& setup : instance.convergence)
    plot.panels[0].lines.push_back(
        {labels.Of(setup.style), setup.style, setup.effort, setup.targets_reached, {}, {}});
  const std::string targets =
      instance.targets.size() == 1
          ? "the one target " + std::to_string(instance.targets.front())
          : std::to_string(instance.targets.size()) + " targets evenly spaced from " +
                std::to_string(instance.targets.front()) +
                (instance.upper_bound ? " (the upper bound)" : " (the best makespan found)") + " to " +
                std::to_string(instance.targets.back()) + " (the worst best of a first generation)";
  const std::string caption =
      "The empirical cumulative distribution of the effort to reach a target: the fraction of pairs of a run "
      "and a target that the run's best makespan has reached by each effort, over " +
      targets + "; one line per setup." + AxisSentence(analysis, instance) + " " + Runs(instance.runs) +
      ": " + labels.RunsPerSetup(instance.convergence) + ".";
  return {stem + "-targets", caption, plot};
}

Figure FinalValues(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                   const std::string& stem) {
  const Labels labels(analysis);
  BoxPlot plot;
  const std::string what = instance.final_values_are_gaps ? "final gap" : "final best makespan";
  plot.title = instance.name + ": " + what + " per setup";
  plot.y_label = instance.final_values_are_gaps ? "gap to the upper bound (%)" : "best makespan";
  for (const SetupFinalValues& setup : instance.final_values) {
    const BoxSummary& b = setup.box;
    plot.boxes.push_back({labels.Of(setup.style), setup.style, b.lower_whisker, b.lower_quartile, b.median,
                          b.upper_quartile, b.upper_whisker, b.outliers});
  }
  const std::string caption =
      std::string(instance.final_values_are_gaps
                      ? "The gap of each run's best makespan to the upper bound " +
                            std::to_string(*instance.upper_bound) + ", in percent, per setup"
                      : "Each run's best makespan per setup (the instance has no upper bound, so no gap)") +
      ": the box spans the lower to the upper quartile, the thick line is the median, the whiskers reach the "
      "furthest run within 1.5 box heights, runs beyond them are drawn one by one. " +
      Runs(instance.runs) + ": " + labels.RunsPerSetup(instance.final_values) + ".";
  return {stem + "-final", caption, plot};
}

// Each setup's rank on each instance where every setup has runs, and its mean rank.
Figure Ranks(const ExperimentAnalysis& analysis) {
  const Labels labels(analysis);
  const ExperimentSummary& summary = analysis.summary;
  LinePlot plot;
  plot.title = "Rank of each setup's median makespan per instance";
  plot.x_label = "instance";
  plot.y_label = "rank (1: lowest median)";
  plot.y_min = 0.5;
  plot.y_max = double(analysis.setups.size()) + 0.5;
  plot.y_whole_ticks = true;
  std::vector<std::size_t> instances;
  for (std::size_t i = 0; i < analysis.instances.size(); ++i)
    if (summary.complete[i]) {
      instances.push_back(i);
      plot.x_categories.push_back(analysis.instances[i].name);
    }
  plot.x_categories.push_back("mean rank");
  plot.panels.resize(1);
  for (std::size_t s = 0; s < analysis.setups.size(); ++s) {
    PlotLine line{labels.Of(int(s)), int(s), {}, {}, {}, {}};
    for (std::size_t k = 0; k < instances.size(); ++k) {
      line.x.push_back(double(k));
      line.y.push_back(*summary.ranks[s][instances[k]]);
    }
    line.x.push_back(double(instances.size()));
    line.y.push_back(*summary.mean_rank[s]);
    plot.panels[0].lines.push_back(line);
  }
  const std::string caption =
      "The rank of each setup's median best makespan among the setups on each instance (1 the lowest, ties "
      "sharing their mean rank), and at the right the mean rank over the " +
      std::to_string(instances.size()) + (instances.size() == 1 ? " instance" : " instances") +
      " on which every setup has runs; one line per setup.";
  return {"summary-ranks", caption, plot};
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
  if (analysis.instances.size() >= 2 && analysis.setups.size() >= 2 &&
      analysis.summary.complete_instances >= 1)
    figures.summary.figures.push_back(Ranks(analysis));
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
      group.figures.push_back(Convergence(analysis, instance, stem));
      group.figures.push_back(TargetsReached(analysis, instance, stem));
      if (instance.upper_bound) {
        group.figures.push_back(WithinGap(analysis, instance, stem));
      } else {
        group.notes.push_back("No figure of runs within a gap: " + instance.name + " has no upper bound.");
      }
    }
    group.figures.push_back(FinalValues(analysis, instance, stem));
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
