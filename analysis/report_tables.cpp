/*
 * Writes the results as CSV text, one function per table, each returning the header and all rows
 * as one string. The end results come straight from the run records, the other tables from the
 * finished analysis. A missing value becomes an empty field, so the columns still line up with the
 * header. Tables that carry gaps add columns for the trivial lower bound at the end, and only when
 * some row can fill them.
 */
#include "analysis/report_tables.h"

#include <algorithm>
#include <sstream>

#include "platform/number_text.h"
#include "records/csv_text.h"

namespace {

// The value is converted to double before formatting, whatever its type. An absent value gives an
// empty field, which a reader can tell from a real 0.
template <typename T>
std::string Optional(const std::optional<T>& value, std::string (*text)(double)) {
  return value ? text(double(*value)) : "";
}
std::string Whole(std::int64_t value) { return std::to_string(value); }

// The digits for each kind of number are chosen here, so that the tables write them alike.
// Probabilities take significant digits instead of decimals, because a p of 0.0000012 would be
// lost at four decimals.
std::string MakespanText(double value) { return DecimalText(value, 4); }
std::string MeanGapText(double value) { return DecimalText(value, 4); }
std::string EffortText(double value) { return DecimalText(value, 2); }
std::string ProbabilityText(double value) { return SignificantText(value, 6); }

// One such instance is enough to widen the whole table; with no instances the answer is false.
bool AnyGapToTrivialLowerBound(const ExperimentAnalysis& analysis) {
  return std::any_of(analysis.instances.begin(), analysis.instances.end(),
                     [](const InstanceAnalysis& instance) { return instance.GapsToTrivialLowerBound(); });
}

}  // namespace

std::string EndResultsCsv(const std::vector<RunRecord>& records) {
  // Only done runs count, as only they get a row below. A run that is not done can therefore not
  // add a column that would stay empty throughout.
  const bool trivial = std::any_of(records.begin(), records.end(), [](const RunRecord& run) {
    return run.done && run.gap_to_trivial_lower_bound;
  });
  std::ostringstream csv;
  csv << "instance,setup,seed,best,gap,generation,evaluations,ms,generations_run,evaluations_run,stop_"
         "reason"
      << (trivial ? ",gap_to_trivial_lower_bound\n" : "\n");
  for (const RunRecord& run : records) {
    if (!run.done) continue;
    csv << CsvField(run.instance) << ',' << CsvField(run.setup) << ',' << run.seed << ',' << run.best << ','
        << (run.gap ? DecimalText(*run.gap, 6) : "") << ',' << run.generation << ',' << run.evaluations << ','
        << ShortestText(run.ms) << ',' << run.generations_run << ',' << run.evaluations_run << ','
        << CsvField(run.stop_reason);
    // The condition is the table's flag, not the run's own gap: once the header has the extra
    // column, each row needs its comma, and a run without that gap ends in an empty field.
    if (trivial)
      csv << ',' << (run.gap_to_trivial_lower_bound ? DecimalText(*run.gap_to_trivial_lower_bound, 6) : "");
    csv << '\n';
  }
  return csv.str();
}

std::string StatisticsCsv(const ExperimentAnalysis& analysis) {
  const bool trivial = AnyGapToTrivialLowerBound(analysis);
  std::ostringstream csv;
  csv << "instance,setup,runs,best,median,mean,sd,worst,mean_gap,geometric_mean_gap,target,reached,"
         "ert_evaluations,ert_generations,lower_quartile,upper_quartile,failed"
      << (trivial ? ",trivial_lower_bound,mean_gap_to_trivial_lower_bound,"
                    "geometric_mean_gap_to_trivial_lower_bound\n"
                  : "\n");
  for (const InstanceAnalysis& instance : analysis.instances) {
    // The gaps in the columns of the bound they are taken to.
    const bool to_trivial = instance.GapsToTrivialLowerBound();
    for (const SetupStatistics& s : instance.setups) {
      // The texts are made once and then placed in one of two pairs of columns. For an instance
      // whose gaps are to the trivial lower bound, the ordinary gap columns stay empty and the
      // last two are filled; for others it is the reverse. Gaps to different bounds thus never
      // share a column.
      const std::string mean_gap = Optional(s.mean_gap, MeanGapText),
                        geometric_mean_gap = Optional(s.geometric_mean_gap, MeanGapText);
      // The fields must follow the header's order. The four target fields are filled or left empty
      // together, so a reached count of 0 means that no run met the target, while an empty one
      // means that there was no target.
      csv << CsvField(instance.name) << ',' << CsvField(s.setup) << ',' << s.runs << ','
          << MakespanText(s.best) << ',' << MakespanText(s.median) << ',' << MakespanText(s.mean) << ','
          << Optional(s.sd, MakespanText) << ',' << MakespanText(s.worst) << ','
          << (to_trivial ? "" : mean_gap) << ',' << (to_trivial ? "" : geometric_mean_gap) << ','
          << (instance.target ? Whole(*instance.target) : "") << ','
          << (instance.target ? Whole(s.target.reached) : "") << ','
          << (instance.target ? EffortText(s.target.ert_evaluations) : "") << ','
          << (instance.target ? EffortText(s.target.ert_generations) : "") << ','
          << MakespanText(s.lower_quartile) << ',' << MakespanText(s.upper_quartile) << ',' << s.failed;
      // The bound is dereferenced on the strength of GapsToTrivialLowerBound alone, so that method
      // may return true only when the bound is set.
      if (trivial)
        csv << ',' << (to_trivial ? Whole(*instance.trivial_lower_bound) : "") << ','
            << (to_trivial ? mean_gap : "") << ',' << (to_trivial ? geometric_mean_gap : "");
      csv << '\n';
    }
  }
  return csv.str();
}

std::string ComparisonCsv(const ExperimentAnalysis& analysis) {
  std::ostringstream csv;
  csv << "instance,setup_a,setup_b,runs_a,runs_b,median_a,median_b,u,method,p,p_holm,better\n";
  for (const InstanceAnalysis& instance : analysis.instances) {
    // An instance without comparisons adds no rows.
    for (const SetupComparison& c : instance.comparisons) {
      // U keeps one decimal because ties can make it end in a half, such as 12.5. The method
      // column tells whether p came from the exact distribution or the normal approximation.
      csv << CsvField(instance.name) << ',' << CsvField(c.setup_a) << ',' << CsvField(c.setup_b) << ','
          << c.runs_a << ',' << c.runs_b << ',' << MakespanText(c.median_a) << ',' << MakespanText(c.median_b)
          << ',' << DecimalText(c.test.u, 1) << ',' << (c.test.exact ? "exact" : "normal") << ','
          << ProbabilityText(c.test.p) << ',' << ProbabilityText(c.p_holm) << ',' << CsvField(c.better)
          << '\n';
    }
  }
  return csv.str();
}

std::string PosthocCsv(const ExperimentAnalysis& analysis) {
  const ExperimentSummary& summary = analysis.summary;
  std::ostringstream csv;
  csv << "setup_a,setup_b,mean_rank_a,mean_rank_b,difference,critical_difference,p,significant\n";
  // A pair holds positions that index both the setups and the mean ranks, so the two lists must
  // keep the same order. The mean ranks and the critical difference have to be set whenever there
  // are pairs; without pairs only the header is written.
  for (const RankPair& pair : summary.rank_pairs) {
    csv << CsvField(analysis.setups[std::size_t(pair.a)].first) << ','
        << CsvField(analysis.setups[std::size_t(pair.b)].first) << ','
        << DecimalText(*summary.mean_rank[std::size_t(pair.a)], 4) << ','
        << DecimalText(*summary.mean_rank[std::size_t(pair.b)], 4) << ',' << DecimalText(pair.difference, 4)
        << ',' << DecimalText(*summary.critical_difference, 4) << ',' << ProbabilityText(pair.p) << ','
        << (pair.significant ? "yes" : "no") << '\n';
  }
  return csv.str();
}

std::string ReferencesCsv(const ExperimentAnalysis& analysis) {
  const bool trivial = AnyGapToTrivialLowerBound(analysis);
  std::ostringstream csv;
  csv << "instance,reference,value,gap,setup,runs,reached,ert_evaluations,ert_generations"
      << (trivial ? ",gap_to_trivial_lower_bound\n" : "\n");
  // One row for each reference and setup of an instance: two references and three setups give six
  // rows.
  for (const InstanceAnalysis& instance : analysis.instances)
    for (std::size_t r = 0; r < instance.references.size(); ++r) {
      const InstanceReference& reference = instance.references[r];
      const bool to_trivial = instance.GapsToTrivialLowerBound();
      const std::string gap = Optional(reference.gap, MeanGapText);
      // The same r picks the reference in the instance and its counts in each setup, so both lists
      // must run in parallel. The gap belongs to the reference, not the setup, and repeats on each
      // of these rows.
      for (const SetupStatistics& s : instance.setups) {
        csv << CsvField(instance.name) << ',' << CsvField(reference.name) << ',' << reference.value << ','
            << (to_trivial ? "" : gap) << ',' << CsvField(s.setup) << ',' << s.runs << ','
            << s.references[r].reached << ',' << EffortText(s.references[r].ert_evaluations) << ','
            << EffortText(s.references[r].ert_generations);
        // The comma depends on the table, the value on the instance, so rows of other instances
        // keep the column but leave it empty.
        if (trivial) csv << ',' << (to_trivial ? gap : "");
        csv << '\n';
      }
    }
  return csv.str();
}
