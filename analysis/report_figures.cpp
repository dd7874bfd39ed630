/*
 * Plans the figures of a report from its analysis and encodes them on request. Planning builds
 * each figure's name, caption and plot without encoding anything; DrawFigure later picks the
 * encoder by the kind of plot. Where the data cannot support a figure, the group usually gets a
 * note saying why. The plots over effort share helpers for axis, panels and caption sentences, so
 * that text and drawing follow from the same series. A series carries its setup as a style number,
 * which finds both its label and its panel.
 */
#include "analysis/report_figures.h"

#include <algorithm>
#include <numeric>

#include "analysis/rank_diagram.h"
#include "analysis/setup_panels.h"
#include "platform/markup_text.h"
#include "platform/number_text.h"
#include "records/record_folder.h"

namespace {

// ParseFigureFormats accepts only what is listed here, so a new format needs an entry as well as
// its extension.
constexpr FigureFormat kFigureFormats[] = {FigureFormat::Svg, FigureFormat::Pdf, FigureFormat::Png};

// A name's part of a figure's file name, at most 60 bytes.
std::string FileNamePart(const std::string& name) { return SafeFileName(name).substr(0, 60); }

std::string Runs(int count) { return CountText(count, "run", "runs"); }

// Names series by the labels of their setups.
class Labels {
 public:
  explicit Labels(const ExperimentAnalysis& analysis) : labels_(analysis.labels) {}
  // The style is used directly as the index into the labels, so it must be that of a setup of this
  // analysis.
  const std::string& Of(int style) const { return labels_[std::size_t(style)]; }
  // "10 runs per setup", or when they differ "p50 (10 runs), p200 (9 runs)"
  template <typename Series>
  std::string RunsPerSetup(const std::vector<Series>& series) const {
    // A single series goes the long way, so that its setup is still named: "p50 (10 runs)" rather
    // than "10 runs per setup". No series at all gives an empty text.
    if (series.size() > 1 && std::all_of(series.begin(), series.end(),
                                         [&](const Series& s) { return s.runs == series.front().runs; }))
      return Runs(series.front().runs) + " per setup";
    std::string text;
    for (const Series& s : series)
      text += (text.empty() ? "" : ", ") + Of(s.style) + " (" + Runs(s.runs) + ")";
    return text;
  }

 private:
  // Refers to the analysis' own labels instead of copying them, so a Labels must not outlive the
  // analysis it was made from.
  const std::vector<std::string>& labels_;
};

// The effort axis as the figures name it, and the words of their captions.
struct AxisWords {
  std::string label, per;  // "evaluations (chromosomes decoded)", "evaluation"
};
// The second text is worded to fit into AxisSentence: "Effort is the number of generations each
// run has spent".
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
template <typename Series>
bool LogarithmicEffort(const std::vector<Series>& series) {
  // Each series' efforts are taken to be in ascending order, so the first and last are its
  // extremes. Efforts from 50 to 20000 have a ratio of 400, more than two decades, and get the
  // logarithmic axis. When every series is empty, low stays 0, and testing it first avoids a
  // division by zero.
  double low = 0, high = 0;
  for (const Series& s : series) {
    if (s.effort.empty()) continue;
    low = low == 0 ? s.effort.front() : std::min(low, s.effort.front());
    high = std::max(high, s.effort.back());
  }
  return low > 0 && high / low > kLogarithmicSpan;
}

// The common start of the plots over effort; the caller adds title, y axis and panels.
template <typename Series>
LinePlot EffortPlot(const ExperimentAnalysis& analysis, const std::vector<Series>& series) {
  LinePlot plot;
  plot.x_label = WordsOf(analysis.axis).label;
  plot.x_logarithmic = LogarithmicEffort(series);
  return plot;
}

// Must be given the same series as EffortPlot: both ask LogarithmicEffort, and with other series
// the caption could contradict the axis.
template <typename Series>
std::string AxisSentence(const ExperimentAnalysis& analysis, const std::vector<Series>& series) {
  return " Effort is the " + WordsOf(analysis.axis).per + " each run has spent" +
         (LogarithmicEffort(series) ? ", on a logarithmic axis." : ".");
}

// The series as the panels of small multiples: with more setups than a
// panel holds, a panel per value of a parameter the setups vary.
template <typename Series, typename LineOf>
std::vector<PlotPanel> Panels(const ExperimentAnalysis& analysis, const std::vector<Series>& series,
                              LineOf line_of, int& columns) {
  // The split is made over the setups of the whole analysis, not just those in the series, so a
  // setup falls into the same group in the figures of different instances. line_of turns one
  // series into its line, which lets one function serve convergence, targets and the summary.
  const SetupPanels split = PanelsOf(analysis.setups);
  std::vector<PlotPanel> panels;
  for (const SetupPanel& setups : split.panels) {
    PlotPanel panel{setups.title, {}};
    for (const Series& s : series)
      if (std::find(setups.setups.begin(), setups.setups.end(), s.style) != setups.setups.end())
        panel.lines.push_back(line_of(s));
    // A group none of whose setups occurs in the series would be an empty frame, so it is left
    // out.
    if (!panel.lines.empty()) panels.push_back(panel);
  }
  // Groups may have been left out, so the split's column count is capped: 4 planned columns with 2
  // panels left become 2.
  columns = std::min(split.columns, int(panels.size()));
  return panels;
}

// Asks PanelsOf again with the same setups as Panels, so the sentence describes the split that was
// drawn. It judges by the panels that are left: when only one remains, there is nothing to
// explain.
std::string PanelsSentence(const ExperimentAnalysis& analysis, const std::vector<PlotPanel>& panels) {
  if (panels.size() < 2) return "";
  switch (PanelsOf(analysis.setups).parameters) {
    case 1:
      return " One panel per value of a parameter the setups vary, on shared axes.";
    case 2:
      return " One panel per pair of values of two parameters the setups vary, on shared axes.";
    default:
      return " The setups in panels of at most " + std::to_string(kMostLinesPerPanel) + ", on shared axes.";
  }
}

// Gives the references on the scale of the plot they go into: makespans, or gaps in percent. On
// the gap scale a reference without a gap has no position and is skipped. The label shows the
// makespan either way, so "CP-SAT 1231" reads the same in both.
std::vector<PlotReference> References(const InstanceAnalysis& instance, bool as_gaps) {
  std::vector<PlotReference> references;
  for (const InstanceReference& reference : instance.references) {
    if (as_gaps && !reference.gap) continue;
    references.push_back({reference.name + " " + std::to_string(reference.value),
                          as_gaps ? *reference.gap : double(reference.value)});
  }
  return references;
}

// Takes the lines that were drawn rather than the instance's references, so one that References
// skipped is not mentioned.
std::string ReferencesSentence(const std::vector<PlotReference>& references) {
  if (references.empty()) return "";
  return references.size() == 1 ? " The grey line is an outside reference."
                                : " The grey lines are outside references.";
}

// "upper bound 930", or "trivial lower bound 47 (the instance has no known bounds)".
std::string GapBoundText(const InstanceAnalysis& instance) {
  // Needs an instance with a gap bound, which is dereferenced unchecked. WithinGap is planned only
  // when there is one, and FinalValues calls this only when its values are gaps.
  return std::string(instance.GapBoundName()) + " " + std::to_string(*instance.GapBound()) +
         (instance.GapsToTrivialLowerBound() ? " (the instance has no known bounds)" : "");
}

Figure Convergence(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                   const std::string& stem) {
  const Labels labels(analysis);
  LinePlot plot = EffortPlot(analysis, instance.convergence);
  plot.title = instance.name + ": median best makespan over the effort";
  plot.y_label = "best makespan";
  // Panels also sets plot.panel_columns, through its last argument.
  plot.panels = Panels(
      analysis, instance.convergence,
      [&](const SetupConvergence& setup) {
        // The last two vectors are the edges of the band around the median; the figures of
        // fractions leave them empty.
        return PlotLine{labels.Of(setup.style), setup.style,          setup.effort,
                        setup.median,           setup.lower_quartile, setup.upper_quartile};
      },
      plot.panel_columns);
  plot.references = References(instance, false);
  const std::string caption =
      "The median over the runs of the best makespan found by each effort, one line per setup, with the "
      "band from the lower to the upper quartile. A run that stopped early keeps its last best." +
      AxisSentence(analysis, instance.convergence) + PanelsSentence(analysis, plot.panels) +
      ReferencesSentence(plot.references) + " " + Runs(instance.runs) + ": " +
      labels.RunsPerSetup(instance.convergence) + ".";
  return {stem + "-convergence", caption, plot};
}

Figure WithinGap(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                 const std::string& stem) {
  const Labels labels(analysis);
  LinePlot plot = EffortPlot(analysis, instance.convergence);
  plot.title = instance.name + ": runs within a gap of the " + instance.GapBoundName();
  plot.y_label = "fraction of runs";
  // The fractions run from 0 to 1; the margin of 0.03 on both sides keeps lines at exactly 0 or 1
  // off the edge of the plot.
  plot.y_min = -0.03;
  plot.y_max = 1.03;
  // A column per gap; with many setups, a row per panel of the split.
  int columns = 1;
  // Called only for the grouping of the setups: the lines carry a style and no points, and the
  // loops below build the real lines.
  const std::vector<PlotPanel> split = Panels(
      analysis, instance.convergence,
      [&](const SetupConvergence& setup) {
        return PlotLine{labels.Of(setup.style), setup.style, {}, {}, {}, {}};
      },
      columns);
  for (const PlotPanel& part : split) {
    // The gaps are the inner loop and there are as many columns as gaps, so the panels fill row by
    // row. With two groups and three gaps, panels 0 to 2 are the first group and 3 to 5 the
    // second; swapping the loops would mix gaps within a column.
    for (std::size_t t = 0; t < kGapThresholds.size(); ++t) {
      PlotPanel panel;
      panel.title =
          (part.title.empty() ? "" : part.title + ": ") + "gap ≤ " + std::to_string(kGapThresholds[t]) + " %";
      // A setup belongs to this row when its style is among the placeholder lines of the group.
      for (const SetupConvergence& setup : instance.convergence)
        if (std::any_of(part.lines.begin(), part.lines.end(),
                        [&](const PlotLine& line) { return line.style == setup.style; }))
          panel.lines.push_back(
              {labels.Of(setup.style), setup.style, setup.effort, setup.within_gap[t], {}, {}});
      plot.panels.push_back(panel);
    }
  }
  plot.panel_columns = int(kGapThresholds.size());
  // The caption spells out the three percentages instead of taking them from kGapThresholds, so a
  // change to the thresholds needs a change here too.
  const std::string caption =
      "The fraction of runs whose best makespan so far lies within 0 %, 1 % and 5 % of the " +
      GapBoundText(instance) + " (left to right), over the effort; one line per setup" +
      (split.size() > 1 ? ", a row of panels per group of setups (as in the convergence figure)." : ".") +
      AxisSentence(analysis, instance.convergence) + " " + Runs(instance.runs) + ": " +
      labels.RunsPerSetup(instance.convergence) + ".";
  return {stem + "-within-gap", caption, plot};
}

Figure TargetsReached(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                      const std::string& stem) {
  const Labels labels(analysis);
  LinePlot plot = EffortPlot(analysis, instance.convergence);
  plot.title = instance.name + ": (run, target) pairs reached";
  plot.y_label = "fraction of (run, target) pairs";
  plot.y_min = -0.03;
  plot.y_max = 1.03;
  plot.panels = Panels(
      analysis, instance.convergence,
      [&](const SetupConvergence& setup) {
        return PlotLine{labels.Of(setup.style), setup.style, setup.effort, setup.targets_reached, {}, {}};
      },
      plot.panel_columns);
  // Needs at least one target, since front() and back() are read. The list is described as
  // starting at the hardest target: 10 targets from 930 to 1010 read "10 targets evenly spaced
  // from 930 (the upper bound) to 1010 (the worst best of a first generation)".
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
      targets + "; one line per setup." + AxisSentence(analysis, instance.convergence) +
      PanelsSentence(analysis, plot.panels) + " " + Runs(instance.runs) + ": " +
      labels.RunsPerSetup(instance.convergence) + ".";
  return {stem + "-targets", caption, plot};
}

Figure FinalValues(const ExperimentAnalysis& analysis, const InstanceAnalysis& instance,
                   const std::string& stem) {
  const Labels labels(analysis);
  BoxPlot plot;
  const std::string gap_to = std::string("gap to the ") + instance.GapBoundName();
  // "Final gap" alone stands for the gap to a known bound. With only the trivial lower bound to
  // measure against, the title names it, since such a gap says less about how good a run is.
  const std::string what = !instance.final_values_are_gaps      ? "final best makespan"
                           : instance.GapsToTrivialLowerBound() ? "final " + gap_to
                                                                : "final gap";
  plot.title = instance.name + ": " + what + " per setup";
  plot.value_label = instance.final_values_are_gaps ? gap_to + " (%)" : "best makespan";
  for (const SetupFinalValues& setup : instance.final_values) {
    const BoxSummary& b = setup.box;
    plot.boxes.push_back({labels.Of(setup.style), setup.style, b.lower_whisker, b.lower_quartile, b.median,
                          b.upper_quartile, b.upper_whisker, b.outliers});
  }
  // Asked for on the same scale as the boxes; makespans on a percent axis would put the lines far
  // outside them.
  plot.references = References(instance, instance.final_values_are_gaps);
  const std::string caption =
      std::string(instance.final_values_are_gaps
                      ? "The gap of each run's best makespan to the " + GapBoundText(instance) +
                            ", in percent, per setup"
                      : "Each run's best makespan per setup (the instance has no upper bound, so no gap)") +
      ": the box spans the lower to the upper quartile, the thick line is the median, the whiskers reach the "
      "furthest run within 1.5 box heights, runs beyond them are drawn one by one." +
      ReferencesSentence(plot.references) + " " + Runs(instance.runs) + ": " +
      labels.RunsPerSetup(instance.final_values) + ".";
  return {stem + "-final", caption, plot};
}

// Each setup's (run, target) pairs reached on every instance that has them all.
Figure AcrossInstancesEcdf(const ExperimentAnalysis& analysis) {
  // Planned only when at least two instances qualify, so the plural in the title holds.
  const Labels labels(analysis);
  const ExperimentSummary& summary = analysis.summary;
  LinePlot plot = EffortPlot(analysis, summary.ecdf);
  plot.title =
      "(Run, target) pairs reached on " + std::to_string(summary.ecdf_instances.size()) + " instances";
  plot.y_label = "fraction of (run, target) pairs";
  plot.y_min = -0.03;
  plot.y_max = 1.03;
  plot.panels = Panels(
      analysis, summary.ecdf,
      [&](const SetupEcdf& setup) {
        return PlotLine{labels.Of(setup.style), setup.style, setup.effort, setup.fraction, {}, {}};
      },
      plot.panel_columns);
  std::string instances;
  // ecdf_instances holds positions in analysis.instances, not names. The caption lists the
  // instances because those that do not qualify are missing from the curves.
  for (const std::size_t i : summary.ecdf_instances)
    instances += (instances.empty() ? "" : ", ") + analysis.instances[i].name;
  const std::string caption =
      "The empirical cumulative distribution of the effort to reach a target on every instance at once, as "
      "COCO's aggregated runtime distributions: the fraction of the pairs of a run and a target of its "
      "instance's ladder that the run's best makespan has reached by each effort, each instance weighing "
      "alike, over " +
      instances + "; one line per setup." + AxisSentence(analysis, summary.ecdf) +
      PanelsSentence(analysis, plot.panels) + " " + labels.RunsPerSetup(summary.ecdf) + ".";
  return {"summary-ecdf", caption, plot};
}

// Needs a critical difference, which AcrossInstances checks, and a mean rank for every setup, as
// each is dereferenced. Labels and ranks are matched by position, so both must list the setups in
// the same order.
Figure CriticalDifference(const ExperimentAnalysis& analysis) {
  const ExperimentSummary& summary = analysis.summary;
  RankDiagram diagram;
  diagram.title = "Mean ranks over " + std::to_string(summary.complete_instances) + " instances";
  diagram.labels = analysis.labels;
  for (const std::optional<double>& rank : summary.mean_rank) diagram.mean_ranks.push_back(*rank);
  diagram.critical_difference = *summary.critical_difference;
  const std::string caption =
      "Each setup's mean rank by median best makespan over the " +
      std::to_string(summary.complete_instances) +
      " instances on which every setup has runs, 1 the best, with its value in brackets. Setups joined by a "
      "bar lie within Nemenyi's critical difference, " +
      FixedText(*summary.critical_difference, 2) + " at " + DecimalText(kSignificanceLevel, 2) +
      " (drawn to scale at the top), of one another: the test does not tell them apart.";
  return {"summary-ranks", caption, DrawRankDiagram(diagram)};
}

// One line per instance over the values of one parameter. The x axis has categories, not numbers:
// a point's x is the position of its value in sweep.values, so the values stand evenly spaced
// whatever their size.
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
    // line.runs holds a count per value, and the caption wants the instance's total: 10, 10 and 9
    // runs at three values become "ta01 (29 runs)".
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

FigureGroup AcrossInstances(const ExperimentAnalysis& analysis) {
  FigureGroup group;
  const ExperimentSummary& summary = analysis.summary;
  // With one instance or one setup there is nothing to compare across, so the group stays empty,
  // without even a note.
  if (analysis.instances.size() < 2 || analysis.setups.size() < 2) return group;
  // The two figures are decided independently, since their needs differ: this one needs traces of
  // the generations, the rank diagram does not, so either can be replaced by its note alone.
  if (summary.ecdf_instances.size() >= 2) {
    group.figures.push_back(AcrossInstancesEcdf(analysis));
  } else {
    group.notes.push_back(
        "No figure of the (run, target) pairs across the instances: it needs two instances on which every "
        "setup has runs and every run a trace of its generations.");
  }
  if (summary.critical_difference) {
    group.figures.push_back(CriticalDifference(analysis));
  } else {
    group.notes.push_back(
        "No critical-difference diagram: Nemenyi's test follows Friedman's, which needs at least " +
        std::to_string(kFriedmanMinimumInstances) + " instances on which every setup has runs.");
  }
  return group;
}

// One overload per kind of plot, chosen by std::visit in DrawFigure. They look alike but are all
// needed, because the visitor must compile for each alternative.
EncodedPlot Draw(const LinePlot& plot, const std::vector<FigureFormat>& formats) {
  return DrawPlot(plot, formats);
}
EncodedPlot Draw(const BoxPlot& plot, const std::vector<FigureFormat>& formats) {
  return DrawPlot(plot, formats);
}
// A picture is laid out already, so it is only encoded and keeps its own width and height. The
// strings of formats not asked for stay empty.
EncodedPlot Draw(const VectorPicture& picture, const std::vector<FigureFormat>& formats) {
  EncodedPlot encoded{"", "", "", picture.width, picture.height, false};
  for (const FigureFormat format : formats) {
    switch (format) {
      case FigureFormat::Svg:
        encoded.svg = PictureSvg(picture);
        break;
      case FigureFormat::Pdf:
        encoded.pdf = PicturePdf(picture);
        break;
      case FigureFormat::Png:
        encoded.png = PicturePng(picture, 2);
        break;
    }
  }
  return encoded;
}

}  // namespace

// Gives one group per instance, in the order of the analysis, even for an instance without
// figures, so a group can be matched to its instance by position.
ReportFigures PlanFigures(const ExperimentAnalysis& analysis) {
  ReportFigures figures;
  figures.summary = AcrossInstances(analysis);
  for (std::size_t i = 0; i < analysis.instances.size(); ++i) {
    const InstanceAnalysis& instance = analysis.instances[i];
    FigureGroup group;
    // The number in front keeps the file names apart when two long instance names agree in the
    // part that FileNamePart keeps. The first instance, ta01, gets names such as "1-ta01-final".
    const std::string stem = std::to_string(i + 1) + "-" + FileNamePart(instance.name);
    if (instance.setups.empty()) {
      group.notes.push_back("No figures: every run of " + instance.name + " failed.");
      figures.instances.push_back(group);
      continue;
    }
    // A single run without a trace is enough to drop all the figures over effort, as the curves
    // would otherwise speak for fewer runs than the caption counts. The final values need no trace
    // and are still drawn below.
    if (instance.runs_without_trace > 0) {
      group.notes.push_back("The convergence figures are left out: " +
                            std::to_string(instance.runs_without_trace) + " of " + Runs(instance.runs) +
                            " carry no trace of the generations (record them with --record-trace; a merged "
                            "CSV never holds traces).");
    } else {
      group.figures.push_back(Convergence(analysis, instance, stem));
      group.figures.push_back(TargetsReached(analysis, instance, stem));
      // The bound may be the trivial lower one; only without any bound does the note take the
      // figure's place.
      if (instance.GapBound()) {
        group.figures.push_back(WithinGap(analysis, instance, stem));
      } else {
        group.notes.push_back("No figure of runs within a gap: " + instance.name + " has no upper bound.");
      }
    }
    group.figures.push_back(FinalValues(analysis, instance, stem));
    figures.instances.push_back(group);
  }
  for (const ParameterSweep& sweep : analysis.sweeps) {
    // A parameter without lines still leaves a note, so its missing figure is explained.
    if (sweep.lines.empty()) {
      figures.sweeps.notes.push_back("No figure of the gap against " + sweep.parameter +
                                     ": no instance with an upper bound tries more than one value.");
    } else {
      figures.sweeps.figures.push_back(Sweep(sweep));
    }
  }
  return figures;
}

// A finished picture brings its own width, while the other plots share one width.
int FigureWidth(const Figure& figure) {
  const VectorPicture* picture = std::get_if<VectorPicture>(&figure.plot);
  return picture ? picture->width : kReportPlotWidth;
}

// Adding another kind of plot to Figure needs a Draw overload for it, or this does not compile.
EncodedPlot DrawFigure(const Figure& figure, const std::vector<FigureFormat>& formats) {
  return std::visit([&](const auto& plot) { return Draw(plot, formats); }, figure.plot);
}

// Returns the formats in the order given, or nothing if any word is refused. Words are compared
// exactly, without trimming or changing case, so "svg, png" and "SVG" are refused. For "svg,png"
// the first comma is at 3, the next word starts at 4, and finding no further comma ends the list.
std::optional<std::vector<FigureFormat>> ParseFigureFormats(const std::string& text) {
  std::vector<FigureFormat> formats;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string word =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto format = std::find_if(std::begin(kFigureFormats), std::end(kFigureFormats),
                                     [&](FigureFormat f) { return word == FigureExtension(f); });
    // An unknown word and a repeated one are refused alike. An empty word matches no extension, so
    // an empty text and a trailing comma as in "svg," fail here too.
    if (format == std::end(kFigureFormats) ||
        std::find(formats.begin(), formats.end(), *format) != formats.end())
      return std::nullopt;
    formats.push_back(*format);
    // Reached only after a word was accepted, so a returned list holds at least one format.
    if (comma == std::string::npos) return formats;
    start = comma + 1;
  }
}

// The single source of the format names: the words of the option, the endings of the written files
// and the links all come from here and so agree.
const char* FigureExtension(FigureFormat format) {
  switch (format) {
    case FigureFormat::Svg:
      return "svg";
    case FigureFormat::Pdf:
      return "pdf";
    case FigureFormat::Png:
      return "png";
  }
  return "";
}

// The links are relative to the page's folder and must follow the naming in WriteReportFiles,
// plots/ then name, dot and extension. The name passes through MarkupText because it stands inside
// an attribute.
std::string FileLinks(const std::string& name, const std::vector<FigureFormat>& formats) {
  std::string links;
  for (const FigureFormat format : formats) {
    std::string shown = FigureExtension(format);
    // Shifts each letter from lower to upper case, "svg" to "SVG". This holds only for extensions
    // made of the letters a to z; a digit would turn into another character.
    for (char& c : shown) c = char(c - 'a' + 'A');
    links += std::string(links.empty() ? "" : ", ") + "<a href=\"plots/" + MarkupText(name) + "." +
             FigureExtension(format) + "\">" + shown + "</a>";
  }
  return links;
}
