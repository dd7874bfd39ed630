/*
 * Builds the whole HTML report as one string from an analysis already computed and figures already
 * planned. ReportPage makes a temporary Page, whose Write calls the section methods in page order;
 * they append to one shared stream, and a shared counter numbers the figures as they are written.
 * Plain text from the records goes through MarkupText on its way in, while helpers such as
 * TargetDescription and OriginText return finished markup that must not be escaped again. Setups
 * are known by their index in analysis.setups, which also selects the label and the plot style.
 * More setups than kMostLinesPerPanel switch several tables to another layout.
 */
#include "analysis/report_page.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "analysis/setup_panels.h"
#include "platform/fonts.h"
#include "platform/markup_text.h"
#include "platform/number_text.h"

namespace {

// Numbers as the page shows them: makespans whole, medians to a half, means,
// deviations and gaps to two decimals, p-values to three digits.
std::string Whole(double value) { return DecimalText(value, 0); }
std::string OneDecimal(double value) { return FixedText(value, 1); }
std::string TwoDecimals(double value) { return FixedText(value, 2); }
std::string Probability(double value) { return SignificantText(value, 3); }
// The expected effort is infinite when no run reached the target, so that case gets the infinity
// sign here and FixedText is left to finite values.
std::string Effort(double value) { return std::isinf(value) ? "∞" : FixedText(value, 1); }
// A missing value becomes a dash, which keeps "not defined", such as the deviation of a single
// run, apart from a real 0.00.
std::string Optional(const std::optional<double>& value) { return value ? TwoDecimals(*value) : "–"; }

// "a", "a and b", "a, b and c"; with more than `most`, the first of them and "n more".
std::string Listed(const std::vector<std::string>& items, std::size_t most = 5) {
  // The smaller of the two counts keeps the end iterator inside the list when there are fewer
  // items than the limit.
  std::vector<std::string> shown(items.begin(), items.begin() + std::ptrdiff_t(std::min(most, items.size())));
  // At this point shown holds just the items kept, so the difference is the number left out. Seven
  // items with the default limit give five names and then "2 more", which reads "a, b, c, d, e and
  // 2 more".
  if (items.size() > shown.size()) shown.push_back(std::to_string(items.size() - shown.size()) + " more");
  std::string text;
  // The test for the first item comes before the test for the last, so a single item gets no "and"
  // in front of it. An empty list gives an empty text.
  for (std::size_t i = 0; i < shown.size(); ++i)
    text += (i == 0 ? "" : i + 1 == shown.size() ? " and " : ", ") + shown[i];
  return text;
}

// The words of a record's bounds_source besides the path of a bounds file.
constexpr const char* kBundledSource = "bundled";
constexpr const char* kLargeSetSource = "large set";
constexpr const char* kGivenSource = "given";

// The dates of bounds: "2026-08-19" when both are of it, "lower of
// 2025-06-01, upper of 2026-02-11", or what there is; empty without any.
std::string DatesText(const BoundsOrigin& origin) {
  // This also covers both dates being empty, which returns an empty text. Past this line the two
  // differ, so at most one of them is empty.
  if (origin.lower_date == origin.upper_date) return origin.lower_date;
  const std::string lower = origin.lower_date.empty() ? "" : "lower of " + origin.lower_date;
  const std::string upper = origin.upper_date.empty() ? "" : "upper of " + origin.upper_date;
  // The comma stands only between two parts. With just an upper date of 2026-02-11 the text is
  // "upper of 2026-02-11".
  return lower + (lower.empty() || upper.empty() ? "" : ", ") + upper;
}

// Where bounds come from and of when, in the records' own words:
// "bundled, 2026-08-19", "from /home/me/bks.json, lower of 2025-06-01, upper
// of 2026-02-11", "given"; empty where the records do not say.
std::string ShortOriginText(const BoundsOrigin& origin) {
  if (origin.source.empty()) return "";
  const std::string dates = DatesText(origin);
  // A source is recognised by exact comparison with the three words. Anything else that is not
  // empty is taken for the path of a bounds file and gets "from" in front, so a new kind of source
  // needs its word added here and a branch in OriginText.
  const bool named =
      origin.source == kBundledSource || origin.source == kLargeSetSource || origin.source == kGivenSource;
  return (named ? "" : "from ") + MarkupText(origin.source) + (dates.empty() ? "" : ", " + dates);
}

// The same said in full, as the Methods say it.
std::string OriginText(const BoundsOrigin& origin) {
  // The result is markup ready for the page: a path is escaped here and wrapped in code tags, so
  // callers insert it as it is. The dates join each text except those for an unrecorded source and
  // for bounds given with the experiment.
  const std::string dates = DatesText(origin);
  const std::string of_when = dates.empty() ? "" : ", " + dates;
  if (origin.source.empty())
    return "not recorded (by records made before Corvane kept where bounds come from)";
  if (origin.source == kBundledSource)
    return "the best known bounds Corvane carries (ScheduleOpt" + of_when + ")";
  if (origin.source == kLargeSetSource)
    return "the best known bounds Corvane carries for the large set (ScheduleOpt" + of_when + ")";
  if (origin.source == kGivenSource)
    return "given with the experiment (<code>--lower-bound</code>, <code>--upper-bound</code>)";
  return "from <code>" + MarkupText(origin.source) + "</code>" + of_when;
}

// The class names in these rules are the ones the section methods write, such as best, badge,
// swatch, lead, ranks and figures, so a rename has to be made in both places.
std::string Style() {
  // The first raw string ends just after an opening quotation mark and the next begins with the
  // closing one, so the font family lands inside quotes in the CSS. Wrapping the first part in
  // std::string is what lets the plus signs join the pieces.
  return std::string(R"(
body { margin: 0; font: 15px/1.45 ")") +
         kFigureFontFamily + R"(", Arial, sans-serif; color: #1b1b1b; background: #fff; }
main { max-width: 1240px; margin: 0 auto; padding: 12px 20px 40px; }
h1 { font-size: 26px; margin: 10px 0 4px; }
h2 { font-size: 21px; margin: 30px 0 6px; padding-top: 8px; border-top: 2px solid #0072b2; }
h3 { font-size: 16px; margin: 16px 0 6px; }
nav { background: #f3f5f7; padding: 6px 12px; border-radius: 4px; }
nav a { margin-right: 14px; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; margin: 4px 0 10px; font-size: 14px; }
th, td { border: 1px solid #c8ccd0; padding: 2px 7px; text-align: right; white-space: nowrap; }
th { background: #eef1f4; white-space: normal; }
td.name, th.name { text-align: left; }
table.setups { font-size: 13px; }
tr.best td { background: #e4f1fa; font-weight: bold; }
.badge { display: inline-block; margin-left: 6px; padding: 0 5px; border: 1px solid #0072b2; border-radius: 3px; font-size: 12px; }
.swatch { display: inline-block; width: 12px; height: 12px; margin-right: 5px; vertical-align: -1px; border: 1px solid #555; }
.note { background: #fff6e0; border-left: 4px solid #e69f00; padding: 6px 10px; margin: 8px 0; }
.lead { font-size: 16px; background: #eef6fb; border-left: 4px solid #0072b2; padding: 6px 10px; }
.ranks { width: 580px; max-width: 100%; }
.ranks h3 { margin-top: 10px; }
.figures { display: flex; flex-wrap: wrap; gap: 0 20px; align-items: flex-start; }
figure { margin: 10px 0 14px; max-width: 100%; }
figure img { display: block; max-width: 100%; height: auto; border: 1px solid #d6d9dc; }
figcaption { font-size: 13.5px; line-height: 1.4; margin-top: 4px; }
dl.methods { columns: 2 480px; column-gap: 36px; margin: 0; }
dl.methods div { break-inside: avoid; }
dl dt { font-weight: bold; margin-top: 8px; }
dl dd { margin-left: 18px; }
)";
}

// A rank's cell shaded by how good it is: rank 1 darkest, the last white.
std::string RankCell(std::optional<double> rank, std::size_t setups, const std::string& text) {
  // A setup without a rank on the instance gets a plain dash; the text passed in is dropped.
  if (!rank) return "<td>–</td>";
  // The share runs from 1 at rank 1 down to 0 at a rank equal to the number of setups, and it
  // scales an opacity of at most 0.45 so that the text stays readable. With 5 setups, rank 2 gives
  // (5 - 2) / 4 = 0.75 and an opacity of 0.34. A single setup would divide by zero, hence the
  // test.
  const double share = setups > 1 ? (double(setups) - *rank) / double(setups - 1) : 0;
  return "<td style=\"background:rgba(0,114,178," + FixedText(0.45 * share, 2) + ")\">" + text + "</td>";
}

// Writes one page and is then done with: the stream and the figure counter are not reset, so a
// second call of Write would append another document to the first. It keeps references to the
// analysis, the figures, the source and the formats, which must outlive it.
class Page {
 public:
  Page(const ExperimentAnalysis& analysis, const ReportFigures& figures, const std::string& source,
       bool records_folder, const std::vector<FigureFormat>& formats)
      : analysis_(analysis),
        figures_(figures),
        source_(source),
        records_folder_(records_folder),
        formats_(formats) {}

  // The schedules come as finished markup and are inserted unescaped; an empty string means there
  // are none. The order of the calls is the order of the sections, and it also settles the figure
  // numbers.
  std::string Write(const std::string& schedules) {
    html_ << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          << "<title>Corvane report: experiment " << MarkupText(analysis_.experiment) << "</title>\n"
          << "<style>" << Style() << "</style>\n</head>\n<body>\n<main>\n";
    // The navigation is written before the schedules, so it has to be told beforehand whether
    // there will be any to link to.
    Overview(!schedules.empty());
    AcrossInstances();
    Setups();
    for (std::size_t i = 0; i < analysis_.instances.size(); ++i) Instance(i);
    Sweeps();
    html_ << schedules;
    FailedRuns();
    Methods();
    Files();
    html_ << "</main>\n</body>\n</html>\n";
    return html_.str();
  }

 private:
  // Both the navigation link and the section ask this, so the link appears exactly when its target
  // does. Ranking needs at least two setups, and comparing across instances at least two
  // instances.
  bool Across() const { return analysis_.instances.size() > 1 && analysis_.setups.size() > 1; }
  // Counted over the setups of the whole experiment, not those of one instance, so all the
  // instances of a page share one layout. When true, the table of pairs gives way to a column in
  // the statistics and the rank table has setups as rows.
  bool ManySetups() const { return analysis_.setups.size() > kMostLinesPerPanel; }
  // One instance with references is enough for the Methods entry and the link to references.csv;
  // ReferencesTable makes its own test for each instance.
  bool HasReferences() const {
    return std::any_of(analysis_.instances.begin(), analysis_.instances.end(),
                       [](const InstanceAnalysis& i) { return !i.references.empty(); });
  }

  // Writes the opening paragraph and then the navigation. The conditions on the links repeat those
  // of the sections further down, so a change to when a section appears needs the same change
  // here.
  void Overview(bool schedules) {
    const ExperimentAnalysis& a = analysis_;
    html_ << "<h1>Experiment report</h1>\n<p>" << CountText(a.runs, "run", "runs") << " of "
          << CountText(int(a.instances.size()), "instance", "instances") << " and "
          << CountText(int(a.setups.size()), "setup", "setups") << " from <code>" << MarkupText(source_)
          << "</code>; ";
    // A folder that one experiment grew into: the ids of the commands that grew it, joined by '+'.
    if (a.experiment.find('+') == std::string::npos) {
      html_ << "experiment <code>" << MarkupText(a.experiment) << "</code>";
    } else {
      // The joined text is cut at each plus sign and every id is escaped on its own. "a1+b2"
      // becomes two ids joined by "and". The limit passed to Listed is the number of ids, so none
      // of them is folded into "more".
      std::vector<std::string> ids;
      std::istringstream parts(a.experiment);
      for (std::string id; std::getline(parts, id, '+');)
        ids.push_back("<code>" + MarkupText(id) + "</code>");
      html_ << "a folder that one experiment grew into, its runs made by the experiments "
            << Listed(ids, ids.size());
    }
    if (!a.corvane_versions.empty()) {
      html_ << ", recorded by Corvane";
      for (std::size_t i = 0; i < a.corvane_versions.size(); ++i)
        html_ << (i ? ", " : " ") << MarkupText(a.corvane_versions[i]);
    }
    html_ << ". Target: " << TargetDescription() << ".";
    if (a.failed)
      html_ << " " << CountText(a.failed, "run", "runs") << " failed (<a href=\"#failed\">listed below</a>).";
    html_ << "</p>\n";
    if (!a.unused_references.empty()) {
      // Listed is called with its default limit here, so a long file of references for other
      // instances names five of them and counts the rest.
      std::vector<std::string> unused;
      for (const ReferenceValue& reference : a.unused_references)
        unused.push_back(
            MarkupText(reference.instance + " (" + reference.name + ", " + reference.source + ")"));
      html_ << "<p class=\"note\">Outside references of instances without runs here are left out: "
            << Listed(unused) << ".</p>\n";
    }
    html_ << "<nav>";
    if (Across()) html_ << "<a href=\"#across\">Across instances</a>";
    html_ << "<a href=\"#setups\">Setups</a>";
    // The anchors are numbers from 1, formed the same way in Instance, so an instance's name may
    // hold characters or repeats that would not do as an id.
    for (std::size_t i = 0; i < a.instances.size(); ++i)
      html_ << "<a href=\"#instance-" << i + 1 << "\">" << MarkupText(a.instances[i].name) << "</a>";
    if (!a.sweeps.empty()) html_ << "<a href=\"#parameters\">Parameters</a>";
    if (schedules) html_ << "<a href=\"#best-schedules\">Best schedules</a>";
    if (a.failed) html_ << "<a href=\"#failed\">Failed runs</a>";
    html_ << "<a href=\"#methods\">Methods</a><a href=\"#files\">Files</a></nav>\n";
  }

  // The texts contain code tags and go into the page unescaped, so any free text added here would
  // have to be escaped first.
  std::string TargetDescription() const {
    switch (analysis_.target_rule.kind) {
      case TargetRule::Kind::UpperBound:
        return "each instance's best known upper bound (<code>--target ub</code>)";
      case TargetRule::Kind::LowerBound:
        return "each instance's lower bound (<code>--target lb</code>)";
      case TargetRule::Kind::Makespan:
        return "the makespan " + std::to_string(analysis_.target_rule.makespan) + " on every instance";
    }
    // Each kind returns from the switch; this line gives the function a value for anything outside
    // them.
    return "";
  }

  // Writes the key to the rest of the page: a row ties a label to the setup's full name, its look
  // in the figures and its parameter values. The table lists every setup of the analysis, whether
  // or not a given instance has runs of it.
  void Setups() {
    html_ << "<h2 id=\"setups\">Setups</h2>\n<p>Figures and tables name each setup by its label, the "
             "parameters that vary among the setups; in the figures each setup keeps its colour, marker and "
             "line pattern on every instance. A parameter that a setup does not use is left out (–).</p>\n"
             "<div class=\"scroll\"><table class=\"setups\">\n<thead><tr><th class=\"name\">label</th><th "
             "class=\"name\">setup</th>"
             "<th class=\"name\">drawn as</th>";
    for (const char* parameter : kParameterNames) html_ << "<th>" << parameter << "</th>";
    html_ << "</tr></thead>\n<tbody>\n";
    for (std::size_t s = 0; s < analysis_.setups.size(); ++s) {
      const SetupParameters& setup = analysis_.setups[s];
      // The row number doubles as the style number, so labels, setups and plot styles must stay in
      // the same order. Sorting this table by anything else would need the original index carried
      // along.
      const PlotStyleText style = DescribePlotStyle(int(s));
      html_ << "<tr><td class=\"name\">" << MarkupText(analysis_.labels[s]) << "</td><td class=\"name\">"
            << MarkupText(setup.first) << "</td><td class=\"name\"><span class=\"swatch\" "
            << "style=\"background:" << style.color << "\"></span>" << style.color_name << ", "
            << style.marker << ", " << style.pattern << "</td>";
      // The values in setup.second run parallel to kParameterNames, which also made the headings
      // above. ParameterApplies decides whether a value means anything for this setup; if not, a
      // dash takes its place and the columns stay aligned.
      for (std::size_t p = 0; p < kParameterNames.size(); ++p)
        html_ << "<td>" << (ParameterApplies(setup, p) ? MarkupText(setup.second[p]) : "–") << "</td>";
      html_ << "</tr>\n";
    }
    html_ << "</tbody></table></div>\n";
  }

  // Writes one instance from its bounds down to its figures. The same index reads the analysis and
  // the planned figures, so the two lists must have equal length and order.
  void Instance(std::size_t index) {
    const InstanceAnalysis& instance = analysis_.instances[index];
    html_ << "<section id=\"instance-" << index + 1 << "\">\n<h2>" << MarkupText(instance.name)
          << "</h2>\n<p>";
    html_ << "Lower bound " << (instance.lower_bound ? std::to_string(*instance.lower_bound) : "unknown")
          << ", upper bound " << (instance.upper_bound ? std::to_string(*instance.upper_bound) : "unknown");
    // Runs of one instance may have taken their bounds from different places. One origin is short
    // enough to state here; several are only counted, and BoundsMethod spells them out with the
    // number of runs of each.
    if (instance.bounds_origins.size() > 1) {
      html_ << " (from " << instance.bounds_origins.size() << " sources, <a href=\"#methods\">Methods</a>)";
    } else if (!instance.bounds_origins.empty() && !instance.bounds_origins.front().source.empty()) {
      html_ << " (" << ShortOriginText(instance.bounds_origins.front()) << ")";
    }
    // The trivial bound is read without a test of its own, here and in StatisticsTable, so
    // GapsToTrivialLowerBound may be true only when that bound is present.
    if (instance.GapsToTrivialLowerBound())
      html_ << "; gaps to the trivial lower bound " << *instance.trivial_lower_bound;
    html_ << "; target "
          << (instance.target ? std::to_string(*instance.target) : "none (the bound it names is unknown)")
          << "; " << CountText(instance.runs, "run", "runs");
    // Failed runs are not part of the run count before it, hence "more": 8 runs and 2 failed read
    // as "8 runs, 2 more failed".
    if (instance.failed) html_ << ", " << instance.failed << " more failed";
    for (const InstanceReference& reference : instance.references)
      html_ << "; " << MarkupText(reference.name) << " " << reference.value;
    html_ << ".</p>\n";
    // Without statistics of any setup the three tables have nothing to show. The group below is
    // still written, so its notes can say why figures are absent.
    if (!instance.setups.empty()) {
      StatisticsTable(instance);
      ReferencesTable(instance);
      ComparisonTable(instance);
    }
    const FigureGroup& group = figures_.instances[index];
    if (!group.figures.empty() || !group.notes.empty()) html_ << "<h3>Figures</h3>\n";
    Figures(group);
    html_ << "</section>\n";
  }

  // The comparison of a setup with the instance's lowest median, or none for that setup.
  static const SetupComparison* AgainstLowest(const InstanceAnalysis& instance, const SetupStatistics& s) {
    // The result is read without a test for the end of the list, so one setup of the instance must
    // carry the lowest_median mark. Verdict relies on the same.
    const auto lowest = std::find_if(instance.setups.begin(), instance.setups.end(),
                                     [](const SetupStatistics& x) { return x.lowest_median; });
    // Setups are told apart by address, so the argument has to be an element of instance.setups
    // itself. A copy would not be recognised as the lowest one.
    if (&*lowest == &s) return nullptr;
    // A pair is looked for in both directions because either setup may stand first in it.
    for (const SetupComparison& c : instance.comparisons)
      if ((c.setup_a == s.setup && c.setup_b == lowest->setup) ||
          (c.setup_b == s.setup && c.setup_a == lowest->setup))
        return &c;
    return nullptr;
  }

  // Writes the explanation, the verdict and one row per setup. The wording of the gaps follows the
  // instance: where no bounds are known they are measured from the trivial lower bound, and both
  // the paragraph and the two column headings say so.
  void StatisticsTable(const InstanceAnalysis& instance) {
    html_ << "<h3>Statistics</h3>\n<p>Best makespans of the runs per setup; gaps in percent of the "
          << (instance.GapsToTrivialLowerBound()
                  ? "trivial lower bound " + std::to_string(*instance.trivial_lower_bound) +
                        " (the instance has no known bounds)"
                  : "upper bound")
          << ". A setup is marked best only when it is significantly better than every other one.";
    // This is the condition that also sets the variable against further down. The sentence speaks
    // of the last column, so the two must change together.
    if (ManySetups() && instance.setups.size() > 1)
      html_
          << " The last column compares each setup with the one of the lowest median (two-sided Mann–Whitney "
             "U test, Holm-corrected over the "
          << CountText(int(instance.comparisons.size()), "pair", "pairs")
          << " of the instance, every one of which is in <a href=\"comparison.csv\">comparison.csv</a>).";
    html_ << "</p>\n";
    Verdict(instance);
    const std::string gap = instance.GapsToTrivialLowerBound() ? "gap to the trivial lower bound %" : "gap %";
    html_ << "<div class=\"scroll\"><table class=\"statistics\">\n<thead><tr><th class=\"name\">setup</th>"
             "<th>runs</th><th>best</th><th>median</th><th>mean</th><th>sd</th><th>worst</th><th>mean "
          << gap << "</th><th>geometric mean " << gap
          << "</th><th>reached target</th><th>ERT evaluations</th><th>ERT generations</th>";
    // With one setup on the instance there is no pair to report, even if the experiment has many
    // setups. The heading and the cells both depend on this flag, which keeps the rows as wide as
    // the head.
    const bool against = ManySetups() && instance.setups.size() > 1;
    if (against) html_ << "<th>against the lowest median: p (Holm)</th>";
    html_ << "</tr></thead>\n<tbody>\n";
    for (const SetupStatistics& s : instance.setups) {
      // The cell shows the short label and keeps the full setup name as a tooltip.
      html_ << (s.significantly_best ? "<tr class=\"best\">" : "<tr>") << "<td class=\"name\" title=\""
            << MarkupText(s.setup) << "\">" << MarkupText(Label(s.style))
            << (s.significantly_best ? "<span class=\"badge\">★ best</span>" : "") << "</td><td>" << s.runs;
      if (s.failed) html_ << " (+" << s.failed << " failed)";
      html_ << "</td><td>" << Whole(s.best) << "</td><td>" << OneDecimal(s.median) << "</td><td>"
            << TwoDecimals(s.mean) << "</td><td>" << Optional(s.sd) << "</td><td>" << Whole(s.worst)
            << "</td><td>" << Optional(s.mean_gap) << "</td><td>" << Optional(s.geometric_mean_gap)
            << "</td>";
      // Without a target these columns have no meaning, but three dashes are still written so that
      // a column after them stays under its heading.
      if (instance.target) {
        html_ << "<td>" << s.target.reached << " of " << s.runs << "</td><td>"
              << Effort(s.target.ert_evaluations) << "</td><td>" << Effort(s.target.ert_generations)
              << "</td>";
      } else {
        html_ << "<td>–</td><td>–</td><td>–</td>";
      }
      if (against) {
        const SetupComparison* c = AgainstLowest(instance, s);
        html_ << "<td>";
        if (!c) {
          html_ << "lowest median";
        } else {
          html_ << Probability(c->p_holm);
          // An empty better means the difference is not significant, and then the p-value stands
          // alone. Otherwise it holds the name of the winner, so the row reads "better" when that
          // is this setup and "worse" when it is the lowest one.
          if (!c->better.empty()) html_ << (c->better == s.setup ? ", better" : ", worse");
        }
        html_ << "</td>";
      }
      html_ << "</tr>\n";
    }
    html_ << "</tbody></table></div>\n";
  }

  // Each setup against each outside reference of the instance, as against a target.
  void ReferencesTable(const InstanceAnalysis& instance) {
    // Uses the reach figures already computed for each setup, two cells per reference, under
    // headings that also give the reference's gap when it has one.
    if (instance.references.empty()) return;
    html_ << "<h3>Outside references</h3>\n<p>Each reference as a target: the runs at or below it and the "
             "expected running time to it in evaluations (∞ when no run reached it).</p>\n<div "
             "class=\"scroll\"><table class=\"references\">\n<thead><tr><th class=\"name\">setup</th>";
    for (const InstanceReference& reference : instance.references)
      html_ << "<th>" << MarkupText(reference.name) << " " << reference.value
            << (!reference.gap ? ""
                : instance.GapsToTrivialLowerBound()
                    ? " (gap to the trivial lower bound " + TwoDecimals(*reference.gap) + " %)"
                    : " (gap " + TwoDecimals(*reference.gap) + " %)")
            << ": reached</th><th>ERT</th>";
    html_ << "</tr></thead>\n<tbody>\n";
    for (const SetupStatistics& s : instance.setups) {
      html_ << "<tr><td class=\"name\">" << MarkupText(Label(s.style)) << "</td>";
      // The entries in s.references must follow the order of instance.references, since nothing in
      // a cell says which reference it belongs to.
      for (const TargetReach& reach : s.references)
        html_ << "<td>" << reach.reached << " of " << s.runs << "</td><td>" << Effort(reach.ert_evaluations)
              << "</td>";
      html_ << "</tr>\n";
    }
    html_ << "</tbody></table></div>\n";
  }

  void ComparisonTable(const InstanceAnalysis& instance) {
    if (ManySetups()) return;  // each setup against the lowest median is in the statistics
    html_ << "<h3>Comparisons</h3>\n";
    // No pairs means that the instance has a single setup, so a sentence replaces an empty table.
    if (instance.comparisons.empty()) {
      html_ << "<p>One setup: nothing to compare.</p>\n";
      return;
    }
    html_ << "<p>Two-sided Mann–Whitney U test of the best makespans of every two setups; p-values "
             "Holm-corrected over the "
          << CountText(int(instance.comparisons.size()), "pair", "pairs")
          << " of this instance. A setup is named better when the corrected p-value is below "
          << DecimalText(kSignificanceLevel, 2)
          << ".</p>\n<div class=\"scroll\"><table class=\"comparison\">\n"
          << "<thead><tr><th class=\"name\">setup A</th><th class=\"name\">setup B</th><th>runs A</th>"
             "<th>runs B</th><th>median A</th><th>median B</th><th>U</th><th>method</th><th>p</th><th>p "
             "(Holm)</th><th class=\"name\">better</th></tr></thead>\n<tbody>\n";
    // U is shown with up to half a point because a tied pair counts one half. The method column
    // tells which of the two ways of getting the p-value was used for this pair, since that can
    // differ from row to row.
    for (const SetupComparison& c : instance.comparisons) {
      html_ << "<tr><td class=\"name\">" << MarkupText(LabelOf(c.setup_a)) << "</td><td class=\"name\">"
            << MarkupText(LabelOf(c.setup_b)) << "</td><td>" << c.runs_a << "</td><td>" << c.runs_b
            << "</td><td>" << OneDecimal(c.median_a) << "</td><td>" << OneDecimal(c.median_b) << "</td><td>"
            << DecimalText(c.test.u, 1) << "</td><td>" << (c.test.exact ? "exact" : "normal") << "</td><td>"
            << Probability(c.test.p) << "</td><td>" << Probability(c.p_holm) << "</td><td class=\"name\">"
            << (c.better.empty() ? "no significant difference"
                                 : "<strong>" + MarkupText(LabelOf(c.better)) + "</strong>")
            << "</td></tr>\n";
    }
    html_ << "</tbody></table></div>\n";
  }

  // The style number kept in the statistics is the setup's index in the whole analysis, not its
  // place within the instance, so it can be used on labels directly.
  const std::string& Label(int style) const { return analysis_.labels[std::size_t(style)]; }
  // Comparisons hold setup names rather than indices, so the label is found by a search. A name
  // that is not among the setups comes back unchanged. In that case the result refers to the
  // argument itself and lasts no longer than it does.
  const std::string& LabelOf(const std::string& setup) const {
    for (std::size_t s = 0; s < analysis_.setups.size(); ++s)
      if (analysis_.setups[s].first == setup) return analysis_.labels[s];
    return setup;
  }

  // What the tests support on an instance: the setup that is significantly
  // better than every other one, or that no setup is, with the lowest median
  // named plainly.
  void Verdict(const InstanceAnalysis& instance) {
    // A verdict needs something to compare with; ComparisonTable or the column count deal with a
    // lone setup.
    if (instance.setups.size() < 2) return;
    // At most one setup can carry the mark, since it has to beat every other, so the first one
    // found settles the verdict.
    for (const SetupStatistics& s : instance.setups)
      if (s.significantly_best) {
        html_ << "<p class=\"verdict\"><strong>" << MarkupText(Label(s.style))
              << "</strong> is significantly better than every other setup here (Holm-corrected p &lt; "
              << DecimalText(kSignificanceLevel, 2) << " against each).</p>\n";
        return;
      }
    const auto lowest = std::find_if(instance.setups.begin(), instance.setups.end(),
                                     [](const SetupStatistics& s) { return s.lowest_median; });
    std::vector<std::string> alike;
    for (const SetupComparison& c : instance.comparisons) {
      // Leaves out the pairs that the lowest setup wins and those it is not part of; what remains
      // are the setups the test cannot separate from it. With A lowest, A better than B, and A and
      // C undecided, only C is listed, and the pair of B and C is passed over.
      if (c.better == lowest->setup || (c.setup_a != lowest->setup && c.setup_b != lowest->setup)) continue;
      alike.push_back(MarkupText(LabelOf(c.setup_a == lowest->setup ? c.setup_b : c.setup_a)));
    }
    std::vector<std::string> shared;
    // Setups tied with the lowest median are named too, so that the one marked lowest does not
    // seem to be alone. The address comparison keeps that setup from being listed as sharing with
    // itself.
    for (const SetupStatistics& s : instance.setups)
      if (&s != &*lowest && s.median == lowest->median) shared.push_back(MarkupText(Label(s.style)));
    html_ << "<p class=\"verdict\">No significant difference: the lowest median makespan, "
          << OneDecimal(lowest->median) << ", is " << MarkupText(Label(lowest->style)) << "'s"
          << (shared.empty() ? "" : " (shared with " + Listed(shared) + ")")
          << ", but the test does not tell it apart from " << Listed(alike) << " (Holm-corrected p ≥ "
          << DecimalText(kSignificanceLevel, 2) << ").</p>\n";
  }

  // The setups across the instances: which leads and whether significantly,
  // Friedman's test, the figures, and the ranks per instance.
  void AcrossInstances() {
    // Writes the section in the order of a reader's questions: who leads, what the test says, then
    // the figures and ranks.
    if (!Across()) return;
    html_ << "<section id=\"across\">\n<h2>Across instances</h2>\n";
    Lead();
    Friedman();
    // The table of ranks beside the ECDF where it fits, the rank diagram below.
    const FigureGroup& group = figures_.summary;
    for (const std::string& note : group.notes) html_ << "<p class=\"note\">" << MarkupText(note) << "</p>\n";
    html_ << "<div class=\"figures\">\n";
    // The name must match the one given when the figures are planned. Both loops below use this
    // same test, one for it and one against, so each figure is written once; a changed name would
    // move the figure below the ranks but not lose it.
    const auto is_ecdf = [](const Figure& figure) { return figure.name == "summary-ecdf"; };
    for (const Figure& figure : group.figures)
      if (is_ecdf(figure)) FigureHtml(figure);
    html_ << "<div class=\"ranks\">\n";
    RankTable();
    html_ << "</div>\n";
    for (const Figure& figure : group.figures)
      if (!is_ecdf(figure)) FigureHtml(figure);
    html_ << "</div>\n</section>\n";
  }

  // Returns markup with each label in bold. The leaders are setup indices, and the limit equals
  // their number, so every one that shares the lead is named.
  std::string Leaders() const {
    std::vector<std::string> names;
    for (const int s : analysis_.summary.leaders)
      names.push_back("<strong>" + MarkupText(Label(s)) + "</strong>");
    return Listed(names, names.size());
  }

  // One sentence: the leading setup or setups, and whether the lead is significant.
  void Lead() {
    // Goes from the weakest evidence to the strongest and returns at the first case that fits.
    // Every branch has to end the sentence and close the paragraph opened below, because nothing
    // after the returns does it.
    const ExperimentSummary& summary = analysis_.summary;
    html_ << "<p class=\"lead\">";
    if (summary.leaders.empty()) {
      html_
          << "No instance has runs of every setup, so the setups are not ranked across the instances.</p>\n";
      return;
    }
    // Leaders share one mean rank, so the first stands for them all. A setup that leads must have
    // a mean rank, which is why it is read without a test.
    const std::string rank = TwoDecimals(*summary.mean_rank[std::size_t(summary.leaders.front())]);
    const std::string over = CountText(summary.complete_instances, "instance", "instances");
    const bool shared = summary.leaders.size() > 1;
    html_ << Leaders()
          << (shared ? " share the lowest mean rank, " + rank + ", over " + over
                     : " leads with the mean rank " + rank + " over " + over);
    // The mean ranks can still name a leader on a few instances; the missing result means that no
    // test was made, and the text says so instead of calling the lead insignificant.
    if (!summary.friedman) {
      html_ << "; with fewer than " << kFriedmanMinimumInstances
            << " instances on which every setup has runs there is no test across them, so the lead is not "
               "tested.</p>\n";
      return;
    }
    const FriedmanResult& f = *summary.friedman;
    // A p-value equal to the level counts as not significant. Friedman uses the strict opposite,
    // so both sentences agree at the boundary.
    if (f.p >= kSignificanceLevel) {
      html_ << ", but Friedman's test finds no significant difference between the setups' ranks (p = "
            << Probability(f.p) << "): the lead is not significant.</p>\n";
      return;
    }
    // Present whenever there is a Friedman result; this line and Friedman both read it without a
    // test.
    const std::string critical = "critical difference " + TwoDecimals(*summary.critical_difference);
    if (summary.lead_significant) {
      html_ << ", and the lead is significant: Friedman's test finds that the ranks differ (p = "
            << Probability(f.p) << ") and Nemenyi's test sets it apart from every other setup (" << critical
            << ").</p>\n";
      return;
    }
    // Must come before the search for close setups, which looks at a single leader.
    if (shared) {
      html_ << ". Friedman's test finds that the ranks differ (p = " << Probability(f.p)
            << "), but no setup leads alone: the lead is not significant.</p>\n";
      return;
    }
    const int leader = summary.leaders.front();
    // Collects the setups whose rank is within the critical difference of the leader's. The leader
    // may be either side of a pair, so the other side is the one named: with leader 2, an
    // insignificant pair of 0 and 2 adds the label of setup 0.
    std::vector<std::string> close;
    for (const RankPair& pair : summary.rank_pairs)
      if ((pair.a == leader || pair.b == leader) && !pair.significant)
        close.push_back(MarkupText(Label(pair.a == leader ? pair.b : pair.a)));
    html_ << ". Friedman's test finds that the ranks differ (p = " << Probability(f.p)
          << "), but Nemenyi's test does not set it apart from " << Listed(close) << " (within the "
          << critical << "): the lead is not significant.</p>\n";
  }

  // Gives the numbers behind the sentence that Lead writes. When the test was not possible it
  // states how many complete instances there are and how many it needs.
  void Friedman() {
    const ExperimentSummary& summary = analysis_.summary;
    if (!summary.friedman) {
      html_ << "<p class=\"note\">No Friedman test: it needs at least " << kFriedmanMinimumInstances
            << " instances on which every setup has runs, and there "
            << (summary.complete_instances == 1 ? "is " : "are ") << summary.complete_instances << ".</p>\n";
      return;
    }
    const FriedmanResult& f = *summary.friedman;
    html_ << "<p class=\"verdict\">Friedman test over "
          << CountText(summary.complete_instances, "instance", "instances") << " and "
          << CountText(int(analysis_.setups.size()), "setup", "setups")
          << ": χ² = " << TwoDecimals(f.statistic) << ", "
          << CountText(f.degrees_of_freedom, "degree", "degrees") << " of freedom, p = " << Probability(f.p)
          << ". "
          << (f.p < kSignificanceLevel
                  ? "The setups' ranks differ significantly across the instances."
                  : "No significant difference between the setups' ranks across the instances.")
          << " Nemenyi's critical difference at " << DecimalText(kSignificanceLevel, 2) << ": "
          << TwoDecimals(*summary.critical_difference)
          << " (every pair in <a href=\"posthoc.csv\">posthoc.csv</a>).</p>\n";
  }

  // The ranks per instance as a table shaded by rank: instances as rows, or
  // with many setups the setups as rows, best mean rank first.
  void RankTable() {
    // Both layouts use the same cells, made by the small functions below; only the direction of
    // rows and columns, and where the means go, differ. A mean rank may be missing and is then a
    // dash.
    const ExperimentSummary& summary = analysis_.summary;
    const std::size_t setups = analysis_.setups.size();
    html_
        << "<h3>Ranks per instance</h3>\n<p>The rank of each setup's median best makespan among the setups "
           "on "
           "each instance (1 the lowest, ties sharing their mean rank; the darker the better), its mean rank "
           "over the "
        << CountText(summary.complete_instances, "instance", "instances")
        << " on which every setup has runs, and the instances on which it is significantly better than "
           "every other setup (★).</p>\n<div class=\"scroll\"><table class=\"summary\">\n<thead><tr>";
    // Matches on the style number and not on the position, because the place of a setup within an
    // instance's list need not be its index in the analysis. Note the order of the arguments:
    // instance first here, setup first in cell.
    const auto best_on = [&](std::size_t i, std::size_t s) {
      const std::vector<SetupStatistics>& present = analysis_.instances[i].setups;
      return std::any_of(present.begin(), present.end(), [&](const SetupStatistics& x) {
        return std::size_t(x.style) == s && x.significantly_best;
      });
    };
    const auto cell = [&](std::size_t s, std::size_t i) {
      const std::optional<double>& rank = summary.ranks[s][i];
      return RankCell(rank, setups, (rank ? DecimalText(*rank, 1) : "") + (best_on(i, s) ? " ★" : ""));
    };
    // An instance lacking runs of some setup still shows its ranks, but these do not enter the
    // mean ranks, and the name says so.
    const auto instance_name = [&](std::size_t i) {
      return MarkupText(analysis_.instances[i].name) + (summary.complete[i] ? "" : " (not in the mean)");
    };
    if (!ManySetups()) {
      html_ << "<th class=\"name\">instance</th>";
      for (std::size_t s = 0; s < setups; ++s)
        html_ << "<th title=\"" << MarkupText(analysis_.setups[s].first) << "\">"
              << MarkupText(analysis_.labels[s]) << "</th>";
      html_ << "</tr></thead>\n<tbody>\n";
      for (std::size_t i = 0; i < analysis_.instances.size(); ++i) {
        html_ << "<tr><td class=\"name\">" << instance_name(i) << "</td>";
        for (std::size_t s = 0; s < setups; ++s) html_ << cell(s, i);
        html_ << "</tr>\n";
      }
      html_ << "</tbody>\n<tfoot><tr><th class=\"name\">mean rank</th>";
      for (const std::optional<double>& rank : summary.mean_rank)
        html_ << "<td><strong>" << (rank ? TwoDecimals(*rank) : "–") << "</strong></td>";
      html_ << "</tr>\n<tr><th class=\"name\">significantly best on</th>";
      for (int count : summary.significantly_best)
        html_ << "<td>" << CountText(count, "instance", "instances") << "</td>";
      html_ << "</tr></tfoot></table></div>\n";
      return;
    }
    html_ << "<th class=\"name\">setup</th>";
    for (std::size_t i = 0; i < analysis_.instances.size(); ++i)
      html_ << "<th>" << instance_name(i) << "</th>";
    html_ << "<th>mean rank</th><th>significantly best on</th></tr></thead>\n<tbody>\n";
    // Sorts indices instead of the setups, since ranks, labels and counts are all read by the
    // original index.
    std::vector<std::size_t> order(setups);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return summary.mean_rank[a].value_or(1e300) < summary.mean_rank[b].value_or(1e300);
    });
    for (const std::size_t s : order) {
      html_ << "<tr><td class=\"name\" title=\"" << MarkupText(analysis_.setups[s].first) << "\">"
            << MarkupText(analysis_.labels[s]) << "</td>";
      for (std::size_t i = 0; i < analysis_.instances.size(); ++i) html_ << cell(s, i);
      const std::optional<double>& rank = summary.mean_rank[s];
      html_ << "<td><strong>" << (rank ? TwoDecimals(*rank) : "–") << "</strong></td><td>"
            << CountText(summary.significantly_best[s], "instance", "instances") << "</td></tr>\n";
    }
    html_ << "</tbody></table></div>\n";
  }

  // The group's notes, then its figures side by side as they fit.
  void Figures(const FigureGroup& group) {
    // Notes come first and are written even when no figure could be drawn, since they explain the
    // absence. They are plain text and are escaped here.
    for (const std::string& note : group.notes) html_ << "<p class=\"note\">" << MarkupText(note) << "</p>\n";
    if (group.figures.empty()) return;
    html_ << "<div class=\"figures\">\n";
    for (const Figure& figure : group.figures) FigureHtml(figure);
    html_ << "</div>\n";
  }

  // The figure's PNG (else its SVG), numbered and captioned, with links to its files.
  void FigureHtml(const Figure& figure) {
    // The number is taken when the figure is written, so numbers run through the page in reading
    // order across all sections, and moving a call renumbers what follows.
    ++figure_number_;
    const bool png = std::find(formats_.begin(), formats_.end(), FigureFormat::Png) != formats_.end();
    const std::string image = "plots/" + figure.name + (png ? ".png" : ".svg");
    // The width in page pixels goes to both the frame and the image. A PNG has twice as many
    // pixels, so a figure 600 wide comes from an image of 1200 and stays sharp on dense screens.
    const int width = FigureWidth(figure);
    html_ << "<figure id=\"" << MarkupText(figure.name) << "\" style=\"width: " << width
          << "px\">\n<img src=\"" << MarkupText(image) << "\" width=\"" << width << "\" alt=\""
          << MarkupText(figure.caption) << "\">\n<figcaption><b>Figure " << figure_number_ << ".</b> "
          << MarkupText(figure.caption) << " (" << FileLinks(figure.name, formats_)
          << ")</figcaption>\n</figure>\n";
  }

  // Depends on analysis_.sweeps, as the link in the navigation does, and not on whether any figure
  // came out: a section with notes alone is still written.
  void Sweeps() {
    if (analysis_.sweeps.empty()) return;
    html_ << "<section id=\"parameters\">\n<h2>Parameters</h2>\n<p>The final gap against each parameter the "
             "setups vary.</p>\n";
    Figures(figures_.sweeps);
    html_ << "</section>\n";
  }

  void FailedRuns() {
    if (analysis_.failed_runs.empty()) return;
    html_ << "<section id=\"failed\">\n<h2>Failed runs</h2>\n<p>These runs left no result; they are in no "
             "table or figure above.</p>\n<div class=\"scroll\"><table class=\"failed\">\n<thead><tr>"
             "<th class=\"name\">instance</th><th class=\"name\">setup</th><th>seed</th><th "
             "class=\"name\">error</th><th class=\"name\">record</th></tr></thead>\n<tbody>\n";
    // The list holds pointers to the run records, so those records must still exist while the page
    // is written. The full setup name is shown here, not the label.
    for (const RunRecord* run : analysis_.failed_runs)
      html_ << "<tr><td class=\"name\">" << MarkupText(run->instance) << "</td><td class=\"name\">"
            << MarkupText(run->setup) << "</td><td>" << run->seed << "</td><td class=\"name\">"
            << MarkupText(run->error) << "</td><td class=\"name\">" << MarkupText(run->source)
            << "</td></tr>\n";
    html_ << "</tbody></table></div>\n</section>\n";
  }

  // The text is placed in the middle of a sentence in Methods, so it starts in lower case, ends
  // with a full stop and may contain markup. For milliseconds, a best first reached in generation
  // 40 after 2000 ms makes a generation cost 50 ms, and generation 100 is then placed at 5000 ms.
  std::string AxisMethod() const {
    switch (analysis_.axis) {
      case EffortAxis::Evaluations:
        return "evaluations (<code>--axis evaluations</code>, the default): one evaluation is one chromosome "
               "decoded into a schedule, and a generation costs the population's size of them. Setups with "
               "different populations spend different effort per generation, so generations would hide that "
               "a population of 100 does five times the work of one of 20; evaluations count the same on "
               "every machine, which milliseconds do not.";
      case EffortAxis::Generations:
        return "generations (<code>--axis generations</code>): a generation of a larger population costs "
               "more, so setups with different populations are not compared on equal effort.";
      case EffortAxis::Milliseconds:
        return "milliseconds (<code>--axis ms</code>): a record holds the time from the run's start to the "
               "end of the generation that first reached its best, so each generation is taken to cost that "
               "time divided by the generations up to it; times depend on the machine and its load.";
    }
    return "";
  }

  // Where each instance's bounds come from and of when, the instances that
  // agree named together.
  void BoundsMethod() {
    html_ << "<div><dt>Bounds</dt><dd>";
    // A merged CSV has no origins to report, so this explains their absence and closes the entry
    // itself before returning.
    if (!records_folder_) {
      html_ << "A merged CSV holds each instance's bounds, but does not record where they come from or of "
               "when, nor the trivial lower bound of a problem without known bounds: the report of the "
               "folder of records names them.</dd></div>\n";
      return;
    }
    // Each text said and the instances it is said of, in the order of their first.
    std::vector<std::pair<std::string, std::vector<std::string>>> said;
    // The complete text is the key for grouping, so instances are joined only if their sources,
    // dates and, with several origins, run counts all read the same. A list searched in order is
    // used so that the groups appear as their first instances do.
    for (const InstanceAnalysis& instance : analysis_.instances) {
      std::vector<std::string> origins;
      // The number of runs is added only when an instance has more than one origin; with one, it
      // covers them all and would keep instances with equal sources but different run counts
      // apart.
      for (const BoundsOrigin& origin : instance.bounds_origins)
        origins.push_back(OriginText(origin) + (instance.bounds_origins.size() > 1
                                                    ? " for " + CountText(origin.runs, "run", "runs")
                                                    : ""));
      const std::string text = origins.empty() ? "no known bounds" : Listed(origins, origins.size());
      const auto same =
          std::find_if(said.begin(), said.end(), [&](const auto& s) { return s.first == text; });
      if (same != said.end()) {
        same->second.push_back(MarkupText(instance.name));
      } else {
        said.push_back({text, {MarkupText(instance.name)}});
      }
    }
    // If everything shares one text and there are several instances, "Every instance" replaces the
    // names. With A and B bundled on the same date and C given, the result is "A and B:" with the
    // first text, then "C:" with the second.
    for (std::size_t i = 0; i < said.size(); ++i) {
      const std::string instances =
          said.size() == 1 && analysis_.instances.size() > 1 ? "Every instance" : Listed(said[i].second);
      html_ << (i ? " " : "") << instances << ": " << said[i].first << ".";
    }
    html_ << "</dd></div>\n";
  }

  // Writes its entry only if some instance needs it. By the formula given, a longest job of 50 and
  // a busiest machine of 47 make the trivial bound 50, and a best of 55 then has a gap of 10 %.
  void TrivialGapMethod() {
    std::vector<std::string> instances;
    for (const InstanceAnalysis& instance : analysis_.instances)
      if (instance.GapsToTrivialLowerBound()) instances.push_back(MarkupText(instance.name));
    if (instances.empty()) return;
    html_ << "<div><dt>Gap to the trivial lower bound</dt><dd>Of an instance without known bounds ("
          << Listed(instances)
          << "): (best − trivial lower bound) / trivial lower bound × 100, from each run's record, and "
             "labelled so wherever it stands. The trivial lower bound is the larger of the longest job (the "
             "sum of its operations' times) and the busiest machine (the sum of the times of the operations "
             "it runs): no schedule ends before either, so a run at it is optimal, though the optimum "
             "may lie above it. The CSV files hold these gaps in columns of their own "
             "(<code>gap_to_trivial_lower_bound</code> and the like), leaving their gap columns empty, and "
             "tables.tex in a table of its own"
          << (analysis_.sweeps.empty() ? ""
                                       : "; the figures of the gap against a parameter take gaps to "
                                         "upper bounds only")
          << ".</dd></div>\n";
  }

  // Writes the definitions the tables rely on. Each entry is a term and its text in one block,
  // which the style sheet keeps from splitting between columns. The methods called in between
  // write whole blocks themselves, so the raw strings must break between entries there.
  void Methods() {
    html_ << R"(<section id="methods">
<h2>Methods</h2>
<dl class="methods">
<div><dt>Median and quartiles</dt><dd>The median of an even count is the mean of the two middle values. Quartiles
interpolate linearly between the order statistics at (n − 1)·q (R's default, type 7).</dd></div>
<div><dt>Standard deviation</dt><dd>The sample standard deviation, divisor n − 1; none for a single run.</dd></div>
)";
    BoundsMethod();
    html_
        << R"(<div><dt>Gap</dt><dd>(best − upper bound) / upper bound × 100, from each run's record.</dd></div>
)";
    TrivialGapMethod();
    // Worked through, gaps of 0 % and 3 % give exp((ln 1 + ln 4) / 2) - 1 = 1 %, where a plain
    // geometric mean would be 0.
    html_
        << R"(<div><dt>Geometric mean gap</dt><dd>A shifted geometric mean, so that runs with a gap of 0 % do not make it 0:
exp(mean(ln(gap + 1))) − 1, with gaps in percent (a shift of one percentage point).</dd></div>
<div><dt>Reached target</dt><dd>Runs whose best makespan is at or below the target.</dd></div>
<div><dt>ERT (expected running time)</dt><dd>The evaluations (or generations) spent by all runs, divided by the runs
that reached the target; ∞ when none did. A run that reached it counts its effort up to the first generation at or
below the target, read from its trace when recorded (otherwise up to the generation of its best, which is the same
when the run stopped on reaching the target); one evaluation is one chromosome, a generation is the population's
size of them. A run that did not reach it counts everything it ran.</dd></div>
)";
    if (HasReferences())
      html_
          << R"(<div><dt>Outside references</dt><dd>Makespans from elsewhere (instance, value, name), each a target of
its instance as above, a grey line in its figures and a column of tables.tex.</dd></div>
)";
    // The prose states its limits as fixed numbers, 0.05 for significance, 6 setups for a panel
    // and 3 instances for Friedman's test, so a change to the constants behind them needs a change
    // of the words as well. For Holm's rule, p-values of 0.01, 0.02 and 0.04 become 0.03, 0.04 and
    // 0.04.
    html_
        << R"(<div><dt>Mann–Whitney U test</dt><dd>Two-sided, on the runs' best makespans; U counts the pairs in which setup A's
run is larger, ties one half. Exact distribution when no values tie and both setups have fewer than 50 runs,
otherwise the normal approximation with the variance corrected for ties and a continuity correction of one half.</dd></div>
<div><dt>Holm correction</dt><dd>Over the pairs of setups of one instance: the k-th smallest of m p-values is
multiplied by m − k + 1, and the results are made non-decreasing and capped at 1.</dd></div>
<div><dt>Better setup</dt><dd>The one with the lower mean rank, when the Holm-corrected p-value is below 0.05. With more
than 6 setups the page compares each setup with the one of the lowest median; comparison.csv holds every pair.</dd></div>
<div><dt>Best setup (★)</dt><dd>A setup is marked best on an instance only when it is the better setup of every pair
it is in: significantly better than every other setup there. Otherwise the page says that there is no significant
difference and names the lowest median without the mark.</dd></div>
<div><dt>Ranks across instances</dt><dd>On each instance the setups are ranked by their median best makespan, 1 the
lowest, tied medians sharing their mean rank. The mean rank of a setup is taken over the instances on which every
setup has runs.</dd></div>
<div><dt>Friedman test</dt><dd>Whether the setups' ranks differ across the instances, with the instances as blocks and
each setup's median as its value there: χ² = 12 Σ (R<sub>j</sub> − n(k + 1)/2)² / (n k (k + 1) − Σ(t³ − t)/(k − 1)),
R<sub>j</sub> the rank sums of the k setups over n instances and t the sizes of tied groups, against the
chi-squared distribution with k − 1 degrees of freedom (Boost.Math). It needs at least 2 setups and 3 instances.</dd></div>
<div><dt>Nemenyi test</dt><dd>The post-hoc test after Friedman's (Demšar 2006): two setups differ when their mean ranks
differ by more than the critical difference q<sub>α</sub> √(k (k + 1) / (6 n)), q<sub>α</sub> the (1 − α)-quantile
of the studentized range of k normal values (infinite degrees of freedom, integrated with Boost.Math) over √2, at
α = 0.05; a pair's p-value is that distribution's upper tail at its difference. The critical difference grows with
the number of setups compared, and few instances separate few setups. A setup leads significantly when it alone has
the lowest mean rank, Friedman's test finds a difference and Nemenyi's sets it apart from every other setup. The
critical-difference diagram joins by a bar each group of setups within the critical difference of one
another.</dd></div>
<div><dt>Effort axis</dt><dd>The convergence figures show the runs over )";
    // Completes the sentence that the raw string above leaves open; the next one therefore begins
    // with a space.
    html_ << AxisMethod();
    // The 100 here repeats kLogarithmicSpan. Efforts from 40 to 5000 span 125 times and get a
    // logarithmic axis, while 50 to 5000 is exactly 100 times and stays linear.
    html_
        << R"( The axis is logarithmic when its largest effort is more than 100 times its smallest (more than
two decades), so that the early progress, where most of it happens, is not squeezed against the left edge.</dd></div>
<div><dt>Convergence figures</dt><dd>A run that stopped before others (at the target, the optimum or a budget)
keeps its last best makespan for the efforts after it. A line starts at the effort by which every run of its setup
has ended its first generation. With more than 6 setups a figure has a panel per value of a parameter the setups
vary (or per pair of values of two), each with at most 6 lines, on shared axes.</dd></div>
<div><dt>(Run, target) pairs reached</dt><dd>An empirical cumulative distribution of the effort to reach a target, as
in the COCO platform's runtime distributions: up to 50 targets, makespans evenly spaced from the upper bound
(without one, the best makespan any run found) up to the worst best of any run's first generation; at each effort,
the fraction of the pairs of a run and a target whose target the run's best makespan has reached. Across the
instances, the fractions of the instances on which every setup has runs with traces are averaged, each instance
weighing alike.</dd></div>
<div><dt>Labels</dt><dd>A setup is named in the figures and tables by the parameters that vary among the setups:
p population, g generations, c crossover, m mutation, e elite, and the selection with a tournament's size; its
full name is in the Setups table and the CSV files.</dd></div>
<div><dt>Box plots</dt><dd>Box from the lower to the upper quartile, median line, whiskers to the furthest run within
1.5 interquartile ranges of the box, runs beyond drawn as markers; the boxes lie on their sides when their labels
are too long to stand under them.</dd></div>
<div><dt>Colours</dt><dd>Okabe and Ito's palette, readable with the common colour-vision deficiencies; every series
also has its own marker and line pattern, and no two of 64 setups share both colour and marker.</dd></div>
<div><dt>Fonts</dt><dd>Every figure is laid out in and names )"
        << kFigureFontFamily << R"(; PDF figures keep their text as text, PNG figures have twice the pixels of
their size.</dd></div>
</dl>
</section>
)";
  }

  // Lists the files that belong to the page by relative links, so they work when the page stays in
  // the same folder as the files.
  void Files() {
    std::string formats;
    for (const FigureFormat format : formats_) {
      std::string shown = FigureExtension(format);
      // Shifts each letter from lower to upper case, which holds for plain letters a to z; the
      // extensions svg, pdf and png are made of these alone.
      for (char& c : shown) c = char(c - 'a' + 'A');
      formats += (formats.empty() ? "" : ", ") + shown;
    }
    html_ << "<section id=\"files\">\n<h2>Files</h2>\n<ul>\n"
             "<li><a href=\"end-results.csv\">end-results.csv</a>: one row per run.</li>\n"
             "<li><a href=\"statistics.csv\">statistics.csv</a>: one row per instance and setup.</li>\n"
             "<li><a href=\"comparison.csv\">comparison.csv</a>: one row per instance and pair of "
             "setups.</li>\n"
             "<li><a href=\"summary.csv\">summary.csv</a>: one row per setup: its label, mean rank, the "
             "instances where it is significantly best, and its rank on each instance.</li>\n";
    // The pairwise file is listed only if there is a critical difference, that is, when the test
    // across instances was made. The paragraph in Friedman links to the same file.
    if (analysis_.summary.critical_difference)
      html_ << "<li><a href=\"posthoc.csv\">posthoc.csv</a>: one row per pair of setups: their mean ranks, "
               "Nemenyi's p-value and whether they differ.</li>\n";
    if (HasReferences())
      html_ << "<li><a href=\"references.csv\">references.csv</a>: one row per outside reference and setup: "
               "the "
               "runs that reached it and the expected running time to it.</li>\n";
    html_
        << "<li><a href=\"tables.tex\">tables.tex</a>: the median and best makespans, the gaps and the ranks "
           "as LaTeX tables (booktabs), with labels and captions, for a paper.</li>\n"
           "<li>Every figure and best schedule as "
        << formats << " in <a href=\"plots/\">plots/</a>.</li>\n</ul>\n</section>\n";
  }

  const ExperimentAnalysis& analysis_;
  const ReportFigures& figures_;
  const std::string& source_;
  const bool records_folder_;
  const std::vector<FigureFormat>& formats_;
  // Every section method writes here and leaves its own tags closed, so the next one starts at the
  // level of the main element.
  std::ostringstream html_;
  // Raised before use, so the first figure is number 1.
  int figure_number_ = 0;
};

}  // namespace

// The Page lives just for this one expression, so the references it keeps to the arguments stay
// valid throughout, and the finished text is returned by value. The figures must have been planned
// from the same analysis, because both are read with the same instance indices.
std::string ReportPage(const ExperimentAnalysis& analysis, const ReportFigures& figures,
                       const std::string& source, bool records_folder,
                       const std::vector<FigureFormat>& formats, const std::string& schedules) {
  return Page(analysis, figures, source, records_folder, formats).Write(schedules);
}
