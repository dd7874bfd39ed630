#include "analysis/summary_tables.h"

#include <sstream>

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

std::string Optional(const std::optional<double>& value, int decimals) {
  return value ? FixedText(*value, decimals) : "--";
}

void StatisticsTable(const ExperimentAnalysis& analysis, std::ostringstream& tex) {
  tex << "\\begin{table}\n\\centering\n\\caption{Best makespans of the runs per instance and setup";
  if (analysis.setups.size() > 1)
    tex << "; $\\bigstar$: significantly better than every other setup on the instance (two-sided "
           "Mann--Whitney U tests, Holm-corrected $p < "
        << DecimalText(kSignificanceLevel, 2) << "$)";
  tex << ".}\n\\begin{tabular}{llrrrrrrr}\n\\toprule\nInstance & Setup & Runs & Best & Median & Mean & SD & "
         "Worst & Mean gap (\\%) \\\\\n";
  for (const InstanceAnalysis& instance : analysis.instances) {
    tex << "\\midrule\n";
    for (const SetupStatistics& s : instance.setups) {
      tex << Latex(instance.name) << " & " << Latex(analysis.labels[std::size_t(s.style)])
          << (s.significantly_best ? " $\\bigstar$" : "") << " & " << s.runs << " & " << FixedText(s.best, 0)
          << " & " << FixedText(s.median, 1) << " & " << FixedText(s.mean, 2) << " & " << Optional(s.sd, 2)
          << " & " << FixedText(s.worst, 0) << " & " << Optional(s.mean_gap, 2) << " \\\\\n";
    }
  }
  tex << "\\bottomrule\n\\end{tabular}\n\\end{table}\n";
}

void RanksTable(const ExperimentAnalysis& analysis, std::ostringstream& tex) {
  const ExperimentSummary& summary = analysis.summary;
  tex << "\n\\begin{table}\n\\centering\n\\caption{Rank of each setup's median best makespan per instance (1 "
         "the lowest, ties sharing their mean rank), the mean rank over the instances on which every setup "
         "has runs, and the instances on which each setup is significantly better than every other one";
  if (summary.friedman)
    tex << ". Friedman test: $\\chi^2 = " << FixedText(summary.friedman->statistic, 2) << "$, "
        << summary.friedman->degrees_of_freedom
        << " degrees of freedom, $p = " << SignificantText(summary.friedman->p, 3) << "$";
  tex << ".}\n\\begin{tabular}{l" << std::string(analysis.setups.size(), 'r') << "}\n\\toprule\nInstance";
  for (const std::string& label : analysis.labels) tex << " & " << Latex(label);
  tex << " \\\\\n\\midrule\n";
  for (std::size_t i = 0; i < analysis.instances.size(); ++i) {
    tex << Latex(analysis.instances[i].name) << (summary.complete[i] ? "" : "$^\\dagger$");
    for (std::size_t s = 0; s < analysis.setups.size(); ++s) tex << " & " << Optional(summary.ranks[s][i], 1);
    tex << " \\\\\n";
  }
  tex << "\\midrule\nMean rank";
  for (const std::optional<double>& rank : summary.mean_rank) tex << " & " << Optional(rank, 2);
  tex << " \\\\\nSignificantly best";
  for (int count : summary.significantly_best) tex << " & " << count;
  tex << " \\\\\n\\bottomrule\n\\end{tabular}\n";
  if (summary.complete_instances < int(analysis.instances.size()))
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
      << ".\n% Needs \\usepackage{booktabs} and \\usepackage{amssymb}.\n\n";
  StatisticsTable(analysis, tex);
  if (analysis.setups.size() > 1) RanksTable(analysis, tex);
  return tex.str();
}
