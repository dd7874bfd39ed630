/*
 * Turns finished runs into what the user reads: log lines, a table, a CSV trace or a JSON
 * document, and also prints the list of instances. The writers take the runs as given and keep
 * nothing between calls. Table and JSON draw their closing figures from the same two sources,
 * Summarize for the makespans and SummarizeGaps for the distance to a bound, so the two forms
 * agree. Both need at least one run, because Summarize does. The CSV trace and the JSON trace
 * share FloatText, so an average reads the same in both.
 */
#include "batch/commands/runs_output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "batch/posix/checked_output.h"
#include "library/bundled_instances.h"
#include "library/gap.h"
#include "library/large_instances.h"
#include "library/schedule_export.h"
#include "platform/exit_status.h"
#include "platform/number_text.h"
#include "platform/printable.h"

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned matters here: as a signed char, a UTF-8 byte would be negative and fall into the
  // control character branch below.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      // Six characters and the terminator fit, since the value is below 0x20.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

template <class T>
std::string JsonOrNull(const std::optional<T>& value) {
  if (!value) return "null";
  // A bool has to be caught before std::to_string, which would write it as 1 or 0.
  if constexpr (std::is_same_v<T, bool>) return *value ? "true" : "false";
  return std::to_string(*value);
}

// Keeps the order of the runs; Summarize sorts its own copy.
std::vector<int> Bests(const std::vector<RunResult>& runs) {
  std::vector<int> bests;
  for (const RunResult& run : runs) bests.push_back(run.best);
  return bests;
}

}  // namespace

std::string FloatText(double value) {
  // Nine digits give every 32-bit float back; from 1e9 on they would take an
  // exponent and round, so those floats (all whole numbers) are written in full.
  return value < 1e9 ? SignificantText(value, 9) : ShortestFixedText(value);
}

// Runs must not be empty: front() and back() need an element and the mean divides by the count.
// For bests of 58, 55, 66 and 57 the sorted middle pair 57 and 58 gives a median of 57.5, and the
// sum 236 gives a mean of 59.
Summary Summarize(const std::vector<RunResult>& runs) {
  std::vector<int> bests = Bests(runs);
  std::sort(bests.begin(), bests.end());
  const std::size_t n = bests.size();
  Summary summary{};
  summary.best = bests.front();
  summary.worst = bests.back();
  // In 64 bits: two makespans near 2^31 add up beyond an int, and every
  // sum of up to 60000 of them is exact as a double.
  summary.median = n % 2 ? bests[n / 2] : double(std::int64_t(bests[n / 2 - 1]) + bests[n / 2]) / 2;
  std::int64_t sum = 0;
  for (const int best : bests) sum += best;
  summary.mean = double(sum) / double(n);
  // Counts the flag each run carries rather than comparing with a bound, so it works without the
  // request.
  summary.reached =
      int(std::count_if(runs.begin(), runs.end(), [](const RunResult& r) { return r.optimum_reached; }));
  return summary;
}

// With all unset the large set is not even looked for, so its absence matters only to those who
// ask for it. Both refusals return before anything is written to out.
int ListInstances(bool all, std::ostream& out, std::ostream& err) {
  const LargeInstanceSet* large = nullptr;
  if (all) {
    try {
      large = InstalledLargeInstanceSet();
    } catch (const InputError& e) {
      err << "corvane-batch: --list-instances --all: " << e.what() << '\n';
      return kRefused;
    }
    // Null means not installed, as opposed to the InputError above; each gets its own message.
    if (!large) {
      err << "corvane-batch: --list-instances --all: the large set is not installed (no "
          << Printable(LargeInstanceFolder()) << "/bounds.tsv)\n";
      return kRefused;
    }
  }
  WriteInstanceList(out, large);
  return FlushStandardOutput(out, err);
}

void WriteLog(std::ostream& out, const RunResult& run) {
  for (const std::string& line : run.log) out << line << '\n';
}

// Whether a bound exists is settled once and decides the header, the row format and the closing
// gap line together.
void WriteTable(std::ostream& out, const RunsRequest& request, const std::vector<RunResult>& runs) {
  const bool benchmark = request.run.source == ProblemSource::Benchmark;
  const ProblemBounds& bounds = request.run.bounds;
  // The gap column only where a bound to take it to is known: the upper
  // bound, or for a problem without known bounds its trivial lower bound.
  const std::optional<std::int64_t> bound = bounds.GapBound();
  // The header is spaced by hand to the widths in the row formats below, so change them together.
  out << (bound ? " seed   best  generation  optimum   gap%\n" : " seed   best  generation  optimum\n");
  for (const RunResult& run : runs) {
    // Only a benchmark gets yes or no; any other problem shows a dash, and the summary line then
    // leaves out its optimum count.
    const char* optimum = benchmark ? (run.optimum_reached ? "yes" : "no") : "-";
    // The widths in the formats are minimums: a longer number shifts its row instead of being cut.
    // Three ints take at most 11 characters each, which leaves ample room for the gap.
    char line[96];
    if (bound)
      std::snprintf(line, sizeof line, "%5d %6d %11d  %-7s %6s\n", run.seed, run.best, run.generation,
                    optimum, GapText(GapPercent(run.best, *bound)).c_str());
    else
      std::snprintf(line, sizeof line, "%5d %6d %11d  %s\n", run.seed, run.best, run.generation, optimum);
    out << line;
  }
  const Summary s = Summarize(runs);
  // The median and the mean are never below 0, so never "-0.0".
  out << "runs " << runs.size() << ": best " << s.best << ", median " << FixedText(s.median, 1) << ", mean "
      << FixedText(s.mean, 2) << ", worst " << s.worst;
  if (benchmark) out << "; optimum reached in " << s.reached << " of " << runs.size();
  out << '\n';
  if (bound) {
    const GapSummary gaps = SummarizeGaps(Bests(runs), *bound);
    // The name must match the bound that GapBound picked, as the column itself shows only a
    // percentage.
    const std::string named = bounds.GapToTrivialLowerBound() ? kTrivialLowerBoundName : "upper bound";
    out << "gap to the " << named << " " << *bound << ": mean " << GapText(gaps.mean) << "%, best "
        << GapText(gaps.best) << "%; " << named << " reached in " << gaps.reached << " of " << runs.size()
        << '\n';
  }
  if (!bounds.file.empty()) out << BoundsLine(request.run.problem_name, bounds) << '\n';
}

// Says which bounds are in use and where they came from. With a lower bound of 50, an undated
// upper bound of 55 and the file as source, the line ends "lower 50, upper 55, from" and the
// file's name.
std::string BoundsLine(const std::string& name, const ProblemBounds& bounds) {
  const std::string file = Printable(bounds.file);
  const std::string line = "bounds of " + Printable(name) + ": ";
  // A problem of one's own has the bounds given for it, if any.
  const std::string own = "; " + file + " gives bounds of Corvane's instances only";
  if (!bounds.Known()) return line + "none known" + own;
  const auto bound = [](const char* which, const std::optional<std::int32_t>& value,
                        const std::string& date) {
    // A date is added only to a bound that has a value, so "none" stands alone.
    std::string text = std::string(which) + " " + (value ? std::to_string(*value) : "none");
    return value && !date.empty() ? text + " of " + date : text;
  };
  const std::string values = line + bound("lower", bounds.lower, bounds.lower_date) + ", " +
                             bound("upper", bounds.upper, bounds.upper_date) + ", ";
  // Compares with the raw file name, not the Printable form, which is for display.
  if (bounds.source == bounds.file) return values + "from " + file;
  if (bounds.source == kGivenBoundsSource) return values + bounds.source + own;
  return values + bounds.source + "; " + file + " does not name it";
}

// Hands over the header and then one line per call, run after run. Generations count from 0, and a
// run with an empty trace adds no lines.
void WriteTrace(const std::function<void(std::string_view)>& write, const std::vector<RunResult>& runs) {
  write("seed,generation,best,average\n");
  std::string line;
  for (const RunResult& run : runs)
    for (std::size_t g = 0; g < run.trace.size(); ++g) {
      line = std::to_string(run.seed) + ',' + std::to_string(g) + ',' + std::to_string(run.trace[g].best) +
             ',' + FloatText(run.trace[g].average) + '\n';
      // The callback gets a view of a string that the next pass replaces, so it must use or copy
      // the text before it returns.
      write(line);
    }
}

// Written piece by piece, so the commas need care: each optional member before "runs" brings its
// own trailing comma, and each optional one in a run or in the summary brings a leading comma.
void WriteJson(std::ostream& out, const RunsRequest& request, const std::vector<RunResult>& runs) {
  out << "{\n  \"problem\": " << JsonString(ProblemText(request.run)) << ",\n";
  if (!request.problem_format.empty()) out << "  \"format\": " << JsonString(request.problem_format) << ",\n";
  out << "  \"parameters\": {";
  // Relies on the first kSetupOptionCount rows standing in the order of SetupOption's numbers. The
  // + 2 drops the option's leading dashes from the key, and values are written as strings, numbers
  // included.
  for (int option = 0; option < kSetupOptionCount; ++option)
    out << (option ? ", " : "") << '"' << kParameterRows[option].option + 2
        << "\": " << JsonString(ParameterText(request.run.parameters, SetupOption(option)));
  out << "},\n";
  const ProblemBounds& bounds = request.run.bounds;
  const auto text_or_null = [](const std::string& text) { return text.empty() ? "null" : JsonString(text); };
  if (!bounds.file.empty()) out << "  \"bounds_file\": " << JsonString(bounds.file) << ",\n";
  // Unknown bounds leave the whole member out, while a missing value inside it is written as null.
  if (bounds.Known())
    out << "  \"bounds\": {\"lower\": " << JsonOrNull(bounds.lower)
        << ", \"upper\": " << JsonOrNull(bounds.upper) << ", \"closed\": " << JsonOrNull(bounds.closed)
        << ", \"source\": " << JsonString(bounds.source)
        << ", \"lower_date\": " << text_or_null(bounds.lower_date)
        << ", \"upper_date\": " << text_or_null(bounds.upper_date) << "},\n";
  else if (bounds.trivial_lower)
    out << "  \"trivial_lower_bound\": " << *bounds.trivial_lower << ",\n";
  // A gap to the trivial lower bound goes under keys of its own, so a reader cannot take it for a
  // gap to the upper bound.
  const bool trivial = bounds.GapToTrivialLowerBound();
  out << "  \"runs\": [";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunResult& run = runs[i];
    out << (i ? ",\n" : "\n") << "    {\"seed\": " << run.seed << ", \"best\": " << run.best
        << ", \"generation\": " << run.generation
        << ", \"optimum_reached\": " << (run.optimum_reached ? "true" : "false");
    if (bounds.upper) out << ", \"gap\": " << ShortestFixedText(GapPercent(run.best, *bounds.upper));
    if (trivial)
      out << ", \"gap_to_trivial_lower_bound\": "
          << ShortestFixedText(GapPercent(run.best, *bounds.trivial_lower));
    out << ",\n     \"log\": [";
    for (std::size_t k = 0; k < run.log.size(); ++k) out << (k ? ", " : "") << JsonString(run.log[k]);
    out << "],\n     \"trace\": [";
    // Each pair is best and average; its position in the array is the generation, which the CSV
    // writes out as a column.
    for (std::size_t k = 0; k < run.trace.size(); ++k)
      out << (k ? ", " : "") << '[' << run.trace[k].best << ", " << FloatText(run.trace[k].average) << ']';
    // The schedule goes in unquoted, so its text must already be valid JSON.
    out << "],\n     \"schedule\": " << ScheduleJsonText(run.schedule) << "}";
  }
  const Summary s = Summarize(runs);
  out << "\n  ],\n  \"summary\": {\"runs\": " << runs.size() << ", \"best\": " << s.best
      << ", \"median\": " << ShortestFixedText(s.median) << ", \"mean\": " << ShortestFixedText(s.mean)
      << ", \"worst\": " << s.worst << ", \"optimum_reached\": " << s.reached;
  if (bounds.upper) {
    const GapSummary gaps = SummarizeGaps(Bests(runs), *bounds.upper);
    out << ", \"mean_gap\": " << ShortestFixedText(gaps.mean)
        << ", \"best_gap\": " << ShortestFixedText(gaps.best)
        << ", \"upper_bound_reached\": " << gaps.reached;
  }
  if (trivial) {
    const GapSummary gaps = SummarizeGaps(Bests(runs), *bounds.trivial_lower);
    out << ", \"mean_gap_to_trivial_lower_bound\": " << ShortestFixedText(gaps.mean)
        << ", \"best_gap_to_trivial_lower_bound\": " << ShortestFixedText(gaps.best)
        << ", \"trivial_lower_bound_reached\": " << gaps.reached;
  }
  out << "}\n}\n";
}
