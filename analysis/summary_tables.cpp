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
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\textbackslash{}";
        break;
      case '~':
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

// "10 runs per setup and instance", or "5 to 10 runs ..." when they differ.
std::string RunsSentence(const ExperimentAnalysis& analysis) {
  int fewest = 0, most = 0;
  for (const InstanceAnalysis& instance : analysis.instances)
    for (const SetupStatistics& s : instance.setups) {
      fewest = fewest == 0 ? s.runs : std::min(fewest, s.runs);
      most = std::max(most, s.runs);
    }
  const std::string per = analysis.setups.size() > 1 ? " per setup and instance" : " per instance";
  return fewest == most ? CountText(most, "run", "runs") + per
                        : std::to_string(fewest) + " to " + std::to_string(most) + " runs" + per;
}

// A column (or, with the setups as rows, a row) of values beside the setups': the upper bound or a reference.
struct Baseline {
  std::string head;
  std::vector<std::optional<double>> values;  // per instance
  int decimals = 0;                           // makespans whole, gaps to two decimals
};

struct Cell {
  std::string text;  // "--" for none
  bool bold = false;
};

// A table of instances by setups: a value per instance and setup, the
// lowest of an instance in bold, $^\star$ where the setup is significantly
// best; the baselines beside them.
void ValueTable(const ExperimentAnalysis& analysis, std::ostringstream& tex, const std::string& caption,
                const std::string& label, const std::vector<Baseline>& baselines,
                const std::function<std::optional<double>(const SetupStatistics&)>& value_of, int decimals) {
  const std::size_t setups = analysis.setups.size(), instances = analysis.instances.size();
  // cells[instance][setup]
  std::vector<std::vector<Cell>> cells(instances, std::vector<Cell>(setups, {"--", false}));
  for (std::size_t i = 0; i < instances; ++i) {
    const std::vector<SetupStatistics>& present = analysis.instances[i].setups;
    std::optional<double> lowest;
    for (const SetupStatistics& s : present)
      if (const auto value = value_of(s)) lowest = lowest ? std::min(*lowest, *value) : *value;
    for (const SetupStatistics& s : present) {
      const auto value = value_of(s);
      if (!value) continue;
      Cell& cell = cells[i][std::size_t(s.style)];
      cell.text = FixedText(*value, decimals) + (s.significantly_best ? "$^\\star$" : "");
      cell.bold = *value == *lowest && setups > 1;
    }
  }
  const auto shown = [](const Cell& cell) { return cell.bold ? "\\textbf{" + cell.text + "}" : cell.text; };
  const auto baseline_text = [&](const Baseline& b, std::size_t i) {
    return b.values[i] ? FixedText(*b.values[i], b.decimals) : std::string("--");
  };
  tex << "\n\\begin{table}\n\\centering\n\\small\n\\setlength{\\tabcolsep}{4pt}\n\\caption{" << caption
      << "}\n\\label{" << label << "}\n";
  if (!SetupsAsRows(analysis)) {
    tex << "\\begin{tabular}{l" << std::string(baselines.size() + setups, 'r') << "}\n\\toprule\nInstance";
    for (const Baseline& b : baselines) tex << " & " << Latex(b.head);
    for (const std::string& setup_label : analysis.labels) tex << " & " << Latex(setup_label);
    tex << " \\\\\n\\midrule\n";
    for (std::size_t i = 0; i < instances; ++i) {
      tex << Latex(analysis.instances[i].name);
      for (const Baseline& b : baselines) tex << " & " << baseline_text(b, i);
      for (std::size_t s = 0; s < setups; ++s) tex << " & " << shown(cells[i][s]);
      tex << " \\\\\n";
    }
  } else {
    tex << "\\begin{tabular}{l" << std::string(instances, 'r') << "}\n\\toprule\nSetup";
    for (const InstanceAnalysis& instance : analysis.instances) tex << " & " << Latex(instance.name);
    tex << " \\\\\n\\midrule\n";
    for (const Baseline& b : baselines) {
      tex << Latex(b.head);
      for (std::size_t i = 0; i < instances; ++i) tex << " & " << baseline_text(b, i);
      tex << " \\\\\n";
    }
    if (!baselines.empty()) tex << "\\midrule\n";
    for (std::size_t s = 0; s < setups; ++s) {
      tex << Latex(analysis.labels[s]);
      for (std::size_t i = 0; i < instances; ++i) tex << " & " << shown(cells[i][s]);
      tex << " \\\\\n";
    }
  }
  tex << "\\bottomrule\n\\end{tabular}\n\\end{table}\n";
}

// The references' names in the order of their first appearance, each with its value per instance.
std::vector<Baseline> ReferenceBaselines(const ExperimentAnalysis& analysis, bool as_gaps) {
  std::vector<Baseline> baselines;
  for (std::size_t i = 0; i < analysis.instances.size(); ++i)
    for (const InstanceReference& reference : analysis.instances[i].references) {
      auto at = std::find_if(baselines.begin(), baselines.end(),
                             [&](const Baseline& b) { return b.head == reference.name; });
      if (at == baselines.end()) {
        baselines.push_back(
            {reference.name, std::vector<std::optional<double>>(analysis.instances.size()), as_gaps ? 2 : 0});
        at = baselines.end() - 1;
      }
      at->values[i] = as_gaps ? reference.gap : std::optional<double>(double(reference.value));
    }
  return baselines;
}

std::string StarSentence(const ExperimentAnalysis& analysis) {
  if (analysis.setups.size() < 2) return "";
  return " Bold: the lowest of an instance; $^\\star$: significantly better than every other setup there "
         "(two-sided Mann--Whitney U tests, Holm-corrected $p < " +
         DecimalText(kSignificanceLevel, 2) + "$).";
}

void MakespanTables(const ExperimentAnalysis& analysis, std::ostringstream& tex) {
  std::vector<Baseline> bounds;
  Baseline upper{"UB", {}, 0};
  for (const InstanceAnalysis& instance : analysis.instances)
    upper.values.push_back(instance.upper_bound ? std::optional<double>(double(*instance.upper_bound))
                                                : std::nullopt);
  const bool has_upper =
      std::any_of(upper.values.begin(), upper.values.end(), [](auto& v) { return v.has_value(); });
  if (has_upper) bounds.push_back(upper);
  const std::vector<Baseline> references = ReferenceBaselines(analysis, false);
  bounds.insert(bounds.end(), references.begin(), references.end());
  std::string beside;
  if (has_upper || !references.empty())
    beside = std::string(" Beside them") + (has_upper ? " UB, the best known upper bound" : "") +
             (has_upper && !references.empty() ? ", and" : "") +
             (references.empty() ? "" : " outside references") + ".";
  ValueTable(
      analysis, tex,
      "Median of the best makespans of the runs, " + RunsSentence(analysis) + "." + StarSentence(analysis) +
          beside,
      "tab:corvane-median", bounds, [](const SetupStatistics& s) { return std::optional(s.median); }, 1);
  ValueTable(
      analysis, tex,
      "Best makespan of the runs, " + RunsSentence(analysis) + "." + StarSentence(analysis) + beside,
      "tab:corvane-best", bounds, [](const SetupStatistics& s) { return std::optional(s.best); }, 0);
  const bool gaps =
      std::any_of(analysis.instances.begin(), analysis.instances.end(), [](const InstanceAnalysis& i) {
        return std::any_of(i.setups.begin(), i.setups.end(),
                           [](const SetupStatistics& s) { return s.mean_gap.has_value(); });
      });
  if (gaps) {
    const std::vector<Baseline> reference_gaps = ReferenceBaselines(analysis, true);
    ValueTable(
        analysis, tex,
        "Mean gap of the runs' best makespans to the upper bound, in percent, " + RunsSentence(analysis) +
            "." + StarSentence(analysis) +
            (reference_gaps.empty() ? "" : " Beside them the outside references' gaps."),
        "tab:corvane-gap", reference_gaps, [](const SetupStatistics& s) { return s.mean_gap; }, 2);
  }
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
  if (summary.friedman)
    tex << ". Friedman's test: $\\chi^2 = " << FixedText(summary.friedman->statistic, 2) << "$, "
        << CountText(summary.friedman->degrees_of_freedom, "degree", "degrees")
        << " of freedom, $p = " << SignificantText(summary.friedman->p, 3)
        << "$; Nemenyi's critical difference at " << DecimalText(kSignificanceLevel, 2) << ": "
        << FixedText(*summary.critical_difference, 2);
  tex << ".}\n\\label{tab:corvane-ranks}\n";
  double lowest = 1e300;
  for (const std::optional<double>& rank : summary.mean_rank)
    if (rank) lowest = std::min(lowest, *rank);
  const auto mean_rank = [&](std::size_t s) {
    const std::optional<double>& rank = summary.mean_rank[s];
    if (!rank) return std::string("--");
    return *rank == lowest ? "\\textbf{" + FixedText(*rank, 2) + "}" : FixedText(*rank, 2);
  };
  const auto rank = [&](std::size_t s, std::size_t i) {
    return summary.ranks[s][i] ? FixedText(*summary.ranks[s][i], 1) : std::string("--");
  };
  const auto instance_name = [&](std::size_t i) {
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
    for (int count : summary.significantly_best) tex << " & " << count;
    tex << " \\\\\n";
  } else {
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
  if (summary.complete_instances < int(instances))
    tex << "\n$^\\dagger$ not in the mean ranks: some setup has no run there.\n";
  tex << "\\end{table}\n";
}

}  // namespace

std::string SummaryCsv(const ExperimentAnalysis& analysis) {
  const ExperimentSummary& summary = analysis.summary;
  std::ostringstream csv;
  csv << "setup,label,mean_rank,significantly_best";
  for (const InstanceAnalysis& instance : analysis.instances) csv << ',' << CsvField("rank_" + instance.name);
  csv << '\n';
  for (std::size_t s = 0; s < analysis.setups.size(); ++s) {
    csv << CsvField(analysis.setups[s].first) << ',' << CsvField(analysis.labels[s]) << ','
        << (summary.mean_rank[s] ? DecimalText(*summary.mean_rank[s], 4) : "") << ','
        << summary.significantly_best[s];
    for (const std::optional<double>& rank : summary.ranks[s])
      csv << ',' << (rank ? DecimalText(*rank, 1) : "");
    csv << '\n';
  }
  return csv.str();
}

std::string LatexTables(const ExperimentAnalysis& analysis) {
  std::ostringstream tex;
  tex << "% The tables of the Corvane report of experiment " << Latex(analysis.experiment)
      << ".\n% Each is a table float with a caption and a label (tab:corvane-...); they need "
         "\\usepackage{booktabs}.\n";
  MakespanTables(analysis, tex);
  if (analysis.setups.size() > 1) RanksTable(analysis, tex);
  return tex.str();
}
