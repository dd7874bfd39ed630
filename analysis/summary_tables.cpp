/*
 * Renders an analysed experiment as text: a CSV of ranks per setup, and a LaTeX fragment of tables
 * for a report. LatexTables passes one string stream through the table writers, which append
 * medians, bests, gaps and, with several setups, ranks. Tables of makespans and gaps share
 * ValueTable, which takes the instances to show, the baseline values and a function that picks the
 * value; RanksTable lays out its own. Setups and instances are identified by their places in the
 * analysis throughout, so labels, ranks and statistics must agree on that order.
 */
#include "analysis/summary_tables.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "analysis/setup_panels.h"
#include "platform/number_text.h"
#include "records/csv_text.h"

namespace {

// Text as LaTeX sets it literally.
std::string Latex(const std::string& text) {
  // Replaces character by character in one pass, so the backslashes and braces it adds are not
  // escaped again: "p_1" becomes "p\_1". Text that already holds markup must not go through here.
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\':
        // Doubling the backslash would give LaTeX's line break, so it needs a command; the empty
        // braces end the command's name before any letter that follows.
        escaped += "\\textbackslash{}";
        break;
      case '~':
        // A backslash before ~ or ^ is an accent command that would act on the next character, so
        // these two cannot join the group below.
        escaped += "\\textasciitilde{}";
        break;
      case '^':
        escaped += "\\textasciicircum{}";
        break;
      case '&':
      case '%':
      case '$':
      case '#':
      case '_':
      case '{':
      case '}':
        escaped += '\\';
        escaped += c;
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// With more setups than this, the setups are the rows and the instances the columns.
bool SetupsAsRows(const ExperimentAnalysis& analysis) { return analysis.setups.size() > kMostLinesPerPanel; }

// The places of the instances a table has a row (or column) for.
using Rows = std::vector<std::size_t>;
Rows RowsOf(const ExperimentAnalysis& analysis, const std::function<bool(const InstanceAnalysis&)>& take) {
  // Keeps places rather than the instances themselves, so callers can also index vectors that run
  // parallel to analysis.instances.
  Rows rows;
  for (std::size_t i = 0; i < analysis.instances.size(); ++i)
    if (take(analysis.instances[i])) rows.push_back(i);
  return rows;
}
Rows EveryInstance(const ExperimentAnalysis& analysis) {
  return RowsOf(analysis, [](const InstanceAnalysis&) { return true; });
}

// "10 runs per setup and instance", or "5 to 10 runs ..." when they differ,
// over the instances of the rows.
std::string RunsSentence(const ExperimentAnalysis& analysis, const Rows& rows) {
  // Here 0 means that no count has been seen yet. Counts of 10, 5 and 10 end as 5 and 10, which
  // reads "5 to 10 runs".
  int fewest = 0, most = 0;
  for (const std::size_t i : rows)
    for (const SetupStatistics& s : analysis.instances[i].setups) {
      fewest = fewest == 0 ? s.runs : std::min(fewest, s.runs);
      most = std::max(most, s.runs);
    }
  const std::string per = analysis.setups.size() > 1 ? " per setup and instance" : " per instance";
  return fewest == most ? CountText(most, "run", "runs") + per
                        : std::to_string(fewest) + " to " + std::to_string(most) + " runs" + per;
}

// A column (or, with the setups as rows, a row) of values beside the setups': the upper bound or a reference.
struct Baseline {
  // Plain text; ValueTable escapes it when it writes the heading.
  std::string head;
  // Indexed by the instance's place in the whole analysis, not by its position among a table's
  // rows, so it needs an entry even for instances the table leaves out. An empty entry prints as
  // "--".
  std::vector<std::optional<double>> values;  // per instance
  int decimals = 0;                           // makespans whole, gaps to two decimals
};

struct Cell {
  // Already LaTeX, since it may carry the star, so it is written without Latex().
  std::string text;  // "--" for none
  bool bold = false;
};

// A table of instances (those of the rows) by setups: a value per instance
// and setup, the lowest of an instance in bold, $^\star$ where the setup is
// significantly best; the baselines beside them.
void ValueTable(const ExperimentAnalysis& analysis, std::ostringstream& tex, const std::string& caption,
                const std::string& label, const Rows& rows, const std::vector<Baseline>& baselines,
                const std::function<std::optional<double>(const SetupStatistics&)>& value_of, int decimals) {
  // The grid covers every instance, though only those in rows are filled, so that cells and
  // baselines share the same index.
  const std::size_t setups = analysis.setups.size(), instances = analysis.instances.size();
  // cells[instance][setup]
  std::vector<std::vector<Cell>> cells(instances, std::vector<Cell>(setups, {"--", false}));
  for (const std::size_t i : rows) {
    const InstanceAnalysis& instance = analysis.instances[i];
    // Has to be complete before any cell is made, since whether a value is bold depends on all
    // setups of the instance. It is set whenever some setup has a value, which the loop below
    // relies on.
    std::optional<double> lowest;
    for (const SetupStatistics& s : instance.setups)
      if (const auto value = value_of(s)) lowest = lowest ? std::min(*lowest, *value) : *value;
    for (const SetupStatistics& s : instance.setups) {
      const auto value = value_of(s);
      if (!value) continue;
      // The statistics are placed by style, not by their position in the list, so style must be
      // the setup's place in analysis.setups and labels. A setup without an entry for this
      // instance keeps "--".
      Cell& cell = cells[i][std::size_t(s.style)];
      cell.text = FixedText(*value, decimals) + (s.significantly_best ? "$^\\star$" : "");
      // Compares the unrounded values: of 1.231 and 1.234, both printed as 1.23, the first alone
      // is bold. Exact ties are all bold, and a single setup never is.
      cell.bold = *value == *lowest && setups > 1;
    }
  }
  const auto shown = [](const Cell& cell) { return cell.bold ? "\\textbf{" + cell.text + "}" : cell.text; };
  const auto baseline_text = [&](const Baseline& b, std::size_t i) {
    return b.values[i] ? FixedText(*b.values[i], b.decimals) : std::string("--");
  };
  // Caption and label go in as they are, so callers pass finished LaTeX and must escape any free
  // text themselves.
  tex << "\n\\begin{table}\n\\centering\n\\small\n\\setlength{\\tabcolsep}{4pt}\n\\caption{" << caption
      << "}\n\\label{" << label << "}\n";
  if (!SetupsAsRows(analysis)) {
    // One left-aligned column for the names and one right-aligned column per baseline and setup;
    // the count must match the cells written in each row. Two baselines and four setups give
    // "lrrrrrr".
    tex << "\\begin{tabular}{l" << std::string(baselines.size() + setups, 'r') << "}\n\\toprule\nInstance";
    for (const Baseline& b : baselines) tex << " & " << Latex(b.head);
    for (const std::string& setup_label : analysis.labels) tex << " & " << Latex(setup_label);
    tex << " \\\\\n\\midrule\n";
    for (const std::size_t i : rows) {
      tex << Latex(analysis.instances[i].name);
      for (const Baseline& b : baselines) tex << " & " << baseline_text(b, i);
      for (std::size_t s = 0; s < setups; ++s) tex << " & " << shown(cells[i][s]);
      tex << " \\\\\n";
    }
  } else {
    tex << "\\begin{tabular}{l" << std::string(rows.size(), 'r') << "}\n\\toprule\nSetup";
    for (const std::size_t i : rows) tex << " & " << Latex(analysis.instances[i].name);
    tex << " \\\\\n\\midrule\n";
    // With the table turned, each baseline becomes a row above the setups, read across the same
    // instances.
    for (const Baseline& b : baselines) {
      tex << Latex(b.head);
      for (const std::size_t i : rows) tex << " & " << baseline_text(b, i);
      tex << " \\\\\n";
    }
    // Separates baselines from setups; without baselines it would directly follow the rule under
    // the heading.
    if (!baselines.empty()) tex << "\\midrule\n";
    for (std::size_t s = 0; s < setups; ++s) {
      tex << Latex(analysis.labels[s]);
      for (const std::size_t i : rows) tex << " & " << shown(cells[i][s]);
      tex << " \\\\\n";
    }
  }
  tex << "\\bottomrule\n\\end{tabular}\n\\end{table}\n";
}

// The references of the rows' instances, by name in the order of their
// first appearance, each with its value (or its gap) per instance.
std::vector<Baseline> ReferenceBaselines(const ExperimentAnalysis& analysis, const Rows& rows, bool as_gaps) {
  std::vector<Baseline> baselines;
  for (const std::size_t i : rows)
    for (const InstanceReference& reference : analysis.instances[i].references) {
      // An instance may lack a reference that others have, so columns are matched by name and grow
      // as new names turn up.
      auto at = std::find_if(baselines.begin(), baselines.end(),
                             [&](const Baseline& b) { return b.head == reference.name; });
      if (at == baselines.end()) {
        // Starts with an empty value for every instance, so those without this reference show
        // "--".
        baselines.push_back(
            {reference.name, std::vector<std::optional<double>>(analysis.instances.size()), as_gaps ? 2 : 0});
        // push_back may move the elements and invalidate the iterator, so it is taken afresh.
        at = baselines.end() - 1;
      }
      // If an instance lists the same name twice, the later one replaces the earlier.
      at->values[i] = as_gaps ? reference.gap : std::optional<double>(double(reference.value));
    }
  return baselines;
}

std::string StarSentence(const ExperimentAnalysis& analysis) {
  // With one setup nothing is compared and ValueTable sets nothing in bold, so the caption has
  // nothing to explain. The sentence otherwise begins with a space because it is appended after a
  // full stop.
  if (analysis.setups.size() < 2) return "";
  return " Bold: the lowest of an instance; $^\\star$: significantly better than every other setup there "
         "(two-sided Mann--Whitney U tests, Holm-corrected $p < " +
         DecimalText(kSignificanceLevel, 2) + "$).";
}

// Whether some setup of the rows' instances has a mean gap.
bool AnyMeanGap(const ExperimentAnalysis& analysis, const Rows& rows) {
  // False for no rows as well, so GapTables leaves out a table that would be empty or hold no mean
  // gap.
  return std::any_of(rows.begin(), rows.end(), [&](std::size_t i) {
    const std::vector<SetupStatistics>& setups = analysis.instances[i].setups;
    return std::any_of(setups.begin(), setups.end(),
                       [](const SetupStatistics& s) { return s.mean_gap.has_value(); });
  });
}

// The mean gaps to the upper bound, and those to the trivial lower bound of
// the instances without known bounds in a table of their own.
void GapTables(const ExperimentAnalysis& analysis, std::ostringstream& tex) {
  const auto mean_gap = [](const SetupStatistics& s) { return s.mean_gap; };
  // The two row sets use opposite conditions, so an instance falls into exactly one of them and
  // gaps to different bounds never share a table.
  const Rows to_upper =
      RowsOf(analysis, [](const InstanceAnalysis& i) { return !i.GapsToTrivialLowerBound(); });
  if (AnyMeanGap(analysis, to_upper)) {
    const std::vector<Baseline> reference_gaps = ReferenceBaselines(analysis, to_upper, true);
    ValueTable(analysis, tex,
               "Mean gap of the runs' best makespans to the upper bound, in percent, " +
                   RunsSentence(analysis, to_upper) + "." + StarSentence(analysis) +
                   (reference_gaps.empty() ? "" : " Beside them the outside references' gaps."),
               "tab:corvane-gap", to_upper, reference_gaps, mean_gap, 2);
  }
  const Rows to_trivial =
      RowsOf(analysis, [](const InstanceAnalysis& i) { return i.GapsToTrivialLowerBound(); });
  if (AnyMeanGap(analysis, to_trivial)) {
    // Shown as a whole makespan although the rest of the table is in percent, hence its own number
    // of decimals.
    Baseline trivial{"TLB", std::vector<std::optional<double>>(analysis.instances.size()), 0};
    // Reading the bound without a check relies on GapsToTrivialLowerBound() being true only where
    // trivial_lower_bound is set.
    for (const std::size_t i : to_trivial)
      trivial.values[i] = double(*analysis.instances[i].trivial_lower_bound);
    // The bound comes first, then the references, matching the order in which the caption names
    // them.
    std::vector<Baseline> baselines = {trivial};
    const std::vector<Baseline> reference_gaps = ReferenceBaselines(analysis, to_trivial, true);
    baselines.insert(baselines.end(), reference_gaps.begin(), reference_gaps.end());
    ValueTable(analysis, tex,
               "Mean gap of the runs' best makespans to the trivial lower bound of an instance without known "
               "bounds (the larger of its longest job and its busiest machine), in percent, " +
                   RunsSentence(analysis, to_trivial) + "." + StarSentence(analysis) +
                   " Beside them TLB, the trivial lower bound" +
                   (reference_gaps.empty() ? "." : ", and the outside references' gaps."),
               "tab:corvane-gap-trivial", to_trivial, baselines, mean_gap, 2);
  }
}

void MakespanTables(const ExperimentAnalysis& analysis, std::ostringstream& tex) {
  const Rows every = EveryInstance(analysis);
  std::vector<Baseline> bounds;
  Baseline upper{"UB", {}, 0};
  // Adds an entry for every instance, empty where no bound is known, to keep the places aligned.
  for (const InstanceAnalysis& instance : analysis.instances)
    upper.values.push_back(instance.upper_bound ? std::optional<double>(double(*instance.upper_bound))
                                                : std::nullopt);
  // A column holding nothing but "--" is left out, and the caption then does not mention it.
  const bool has_upper =
      std::any_of(upper.values.begin(), upper.values.end(), [](auto& v) { return v.has_value(); });
  if (has_upper) bounds.push_back(upper);
  const std::vector<Baseline> references = ReferenceBaselines(analysis, every, false);
  bounds.insert(bounds.end(), references.begin(), references.end());
  // Pieced together from what is present: with both it reads "Beside them UB, the best known upper
  // bound, and outside references."; with neither it stays empty.
  std::string beside;
  if (has_upper || !references.empty())
    beside = std::string(" Beside them") + (has_upper ? " UB, the best known upper bound" : "") +
             (has_upper && !references.empty() ? ", and" : "") +
             (references.empty() ? "" : " outside references") + ".";
  // One decimal, because the median of an even number of runs can fall halfway between two whole
  // makespans.
  ValueTable(
      analysis, tex,
      "Median of the best makespans of the runs, " + RunsSentence(analysis, every) + "." +
          StarSentence(analysis) + beside,
      "tab:corvane-median", every, bounds, [](const SetupStatistics& s) { return std::optional(s.median); },
      1);
  // The best is the makespan of an actual run, so no decimals are needed.
  ValueTable(
      analysis, tex,
      "Best makespan of the runs, " + RunsSentence(analysis, every) + "." + StarSentence(analysis) + beside,
      "tab:corvane-best", every, bounds, [](const SetupStatistics& s) { return std::optional(s.best); }, 0);
  GapTables(analysis, tex);
}

void RanksTable(const ExperimentAnalysis& analysis, std::ostringstream& tex) {
  const ExperimentSummary& summary = analysis.summary;
  const std::size_t setups = analysis.setups.size(), instances = analysis.instances.size();
  tex << "\n\\begin{table}\n\\centering\n\\small\n\\setlength{\\tabcolsep}{4pt}\n\\caption{Rank of each "
         "setup's "
         "median best makespan per instance (1 the lowest, ties sharing their mean rank), the mean rank over "
         "the "
      << CountText(summary.complete_instances, "instance", "instances")
      << " on which every setup has runs (the lowest in bold), and the instances on which each setup is "
         "significantly better than every other one";
  // The critical difference is read without a check of its own, so the summary must hold one
  // whenever it holds Friedman's result.
  if (summary.friedman)
    tex << ". Friedman's test: $\\chi^2 = " << FixedText(summary.friedman->statistic, 2) << "$, "
        << CountText(summary.friedman->degrees_of_freedom, "degree", "degrees")
        << " of freedom, $p = " << SignificantText(summary.friedman->p, 3)
        << "$; Nemenyi's critical difference at " << DecimalText(kSignificanceLevel, 2) << ": "
        << FixedText(*summary.critical_difference, 2);
  tex << ".}\n\\label{tab:corvane-ranks}\n";
  // Larger than any rank, so the first one present replaces it. If no setup has a mean rank it is
  // never compared, since mean_rank returns "--" first.
  double lowest = 1e300;
  for (const std::optional<double>& rank : summary.mean_rank)
    if (rank) lowest = std::min(lowest, *rank);
  const auto mean_rank = [&](std::size_t s) {
    const std::optional<double>& rank = summary.mean_rank[s];
    if (!rank) return std::string("--");
    // Equality holds because lowest was copied from these same values; setups that share the
    // lowest mean rank are all bold.
    return *rank == lowest ? "\\textbf{" + FixedText(*rank, 2) + "}" : FixedText(*rank, 2);
  };
  const auto rank = [&](std::size_t s, std::size_t i) {
    // One decimal is enough, because tied ranks are means of consecutive whole numbers and so end
    // in .0 or .5.
    return summary.ranks[s][i] ? FixedText(*summary.ranks[s][i], 1) : std::string("--");
  };
  const auto instance_name = [&](std::size_t i) {
    // The dagger is added after escaping; inside Latex() its dollar signs and backslash would be
    // printed literally.
    return Latex(analysis.instances[i].name) + (summary.complete[i] ? "" : "$^\\dagger$");
  };
  if (!SetupsAsRows(analysis)) {
    tex << "\\begin{tabular}{l" << std::string(setups, 'r') << "}\n\\toprule\nInstance";
    for (const std::string& label : analysis.labels) tex << " & " << Latex(label);
    tex << " \\\\\n\\midrule\n";
    for (std::size_t i = 0; i < instances; ++i) {
      tex << instance_name(i);
      for (std::size_t s = 0; s < setups; ++s) tex << " & " << rank(s, i);
      tex << " \\\\\n";
    }
    tex << "\\midrule\nMean rank";
    for (std::size_t s = 0; s < setups; ++s) tex << " & " << mean_rank(s);
    tex << " \\\\\nSignificantly best";
    // Written without a place of its own, so the counts must be in the order of the labels, one
    // per setup.
    for (int count : summary.significantly_best) tex << " & " << count;
    tex << " \\\\\n";
  } else {
    // The two extra columns hold the mean rank and the count of significant wins, which are rows
    // at the foot of the other layout.
    tex << "\\begin{tabular}{l" << std::string(instances + 2, 'r') << "}\n\\toprule\nSetup";
    for (std::size_t i = 0; i < instances; ++i) tex << " & " << instance_name(i);
    tex << " & Mean rank & Significantly best \\\\\n\\midrule\n";
    for (std::size_t s = 0; s < setups; ++s) {
      tex << Latex(analysis.labels[s]);
      for (std::size_t i = 0; i < instances; ++i) tex << " & " << rank(s, i);
      tex << " & " << mean_rank(s) << " & " << summary.significantly_best[s] << " \\\\\n";
    }
  }
  tex << "\\bottomrule\n\\end{tabular}\n";
  // Explains the daggers set by instance_name, so complete_instances must equal the number of
  // instances flagged in complete; otherwise a mark could appear without its note.
  if (summary.complete_instances < int(instances))
    tex << "\n$^\\dagger$ not in the mean ranks: some setup has no run there.\n";
  tex << "\\end{table}\n";
}

}  // namespace

std::string SummaryCsv(const ExperimentAnalysis& analysis) {
  const ExperimentSummary& summary = analysis.summary;
  std::ostringstream csv;
  csv << "setup,label,mean_rank,significantly_best";
  // These headings follow the order of the instances, and ranks[s] must list its values in the
  // same order. The prefix is joined on before CsvField so that it belongs to the same field.
  for (const InstanceAnalysis& instance : analysis.instances) csv << ',' << CsvField("rank_" + instance.name);
  csv << '\n';
  for (std::size_t s = 0; s < analysis.setups.size(); ++s) {
    // A missing mean rank leaves its field empty but keeps the comma, so later columns do not
    // shift.
    csv << CsvField(analysis.setups[s].first) << ',' << CsvField(analysis.labels[s]) << ','
        << (summary.mean_rank[s] ? DecimalText(*summary.mean_rank[s], 4) : "") << ','
        << summary.significantly_best[s];
    // An instance without a rank for this setup likewise gives an empty field, not the "--" of the
    // LaTeX tables.
    for (const std::optional<double>& rank : summary.ranks[s])
      csv << ',' << (rank ? DecimalText(*rank, 1) : "");
    csv << '\n';
  }
  return csv.str();
}

std::string LatexTables(const ExperimentAnalysis& analysis) {
  std::ostringstream tex;
  // Both lines begin with a percent sign, so LaTeX skips them when the fragment is included in a
  // document.
  tex << "% The tables of the Corvane report of experiment " << Latex(analysis.experiment)
      << ".\n% Each is a table float with a caption and a label (tab:corvane-...); they need "
         "\\usepackage{booktabs}.\n";
  MakespanTables(analysis, tex);
  // Ranks compare setups with each other, so a single setup gets no such table.
  if (analysis.setups.size() > 1) RanksTable(analysis, tex);
  return tex.str();
}
