#include "python/src/batch_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <string_view>

#include "library/standard_form.h"
#include "library/text_input.h"

namespace batch_rules {

namespace {

std::string_view WithoutBlanks(std::string_view view) {
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
  return view;
}

// The text without blanks around it and without a leading '+'.
std::string_view Bare(const std::string& text) {
  std::string_view view = WithoutBlanks(text);
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  return view;
}

std::optional<double> ReadSeconds(const std::string& text) {
  const std::string_view view = Bare(text);
  double value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (view.empty() || error != std::errc() || end != view.data() + view.size()) return std::nullopt;
  return value;
}

// The byte at which the window's text reader ends a file.
constexpr char kTextEndMark = 0x1A;

}  // namespace

std::optional<std::int64_t> ReadWholeNumber(const std::string& text) {
  std::string_view view = WithoutBlanks(text);
  // from_chars takes a '-' but no '+'; one sign of either kind.
  const bool plus = !view.empty() && view.front() == '+';
  if (plus) view.remove_prefix(1);
  if (view.empty() || (plus && view.front() == '-')) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (error != std::errc() || end != view.data() + view.size()) return std::nullopt;
  return value;
}

std::int64_t WholeNumber(const std::string& option, const std::string& text, std::int64_t low,
                         std::int64_t high) {
  const std::optional<std::int64_t> value = ReadWholeNumber(text);
  if (!value || *value < low || *value > high)
    throw Refused(option + " needs a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not '" + text + "'");
  return *value;
}

std::int32_t SelectionOf(const std::string& option, const std::string& name) {
  const auto known = std::find(std::begin(kSelectionNames), std::end(kSelectionNames), name);
  if (known == std::end(kSelectionNames))
    throw Refused(option + " is roulette, tournament or random, not '" + name + "'");
  return std::int32_t(known - std::begin(kSelectionNames));
}

void SetBudget(Budgets& budgets, Budget budget, const std::string& option, const std::string& text) {
  switch (budget) {
    case Budget::Target:
      if (Bare(text) == "ub" || Bare(text) == "lb") {
        budgets.target_bound = Bare(text) == "ub" ? TargetBound::Upper : TargetBound::Lower;
        budgets.target.reset();
      } else {
        const std::optional<std::int64_t> makespan = ReadWholeNumber(text);
        if (!makespan || *makespan < 0 || *makespan > kMaxMakespan)
          throw Refused(option + " is ub, lb or a makespan from 0 to " + std::to_string(kMaxMakespan) +
                        ", not '" + text + "'");
        budgets.target = std::int32_t(*makespan);
        budgets.target_bound = TargetBound::None;
      }
      break;
    case Budget::Stagnation:
      budgets.stagnation = std::int32_t(WholeNumber(option, text, 1, 2147483647));
      break;
    case Budget::MaxEvaluations:
      budgets.max_evaluations = WholeNumber(option, text, 1, std::numeric_limits<std::int64_t>::max());
      break;
    case Budget::TimeLimit: {
      const std::optional<double> seconds = ReadSeconds(text);
      if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        throw Refused(option + " needs a number of seconds above 0, not '" + text + "'");
      budgets.time_limit = *seconds;
      break;
    }
  }
}

OwnBounds GiveBounds(const GivenBound& lower, const GivenBound& upper, const std::string& bundled,
                     std::int32_t bundled_lower, std::int32_t bundled_upper) {
  std::optional<std::int32_t> bound[2];
  const GivenBound* given[2] = {&lower, &upper};
  for (int i = 0; i < 2; ++i) {
    if (!given[i]->text) continue;
    const std::string& option = given[i]->option;
    if (!bundled.empty())
      throw Refused(option + ": " + bundled + " carries its best known bounds (lower " +
                    std::to_string(bundled_lower) + ", upper " + std::to_string(bundled_upper) + "); " +
                    option + " is for a problem of one's own");
    bound[i] = std::int32_t(WholeNumber(option, *given[i]->text, 1, 2147483647));
  }
  if (bound[0] && bound[1] && *bound[0] > *bound[1])
    throw Refused(lower.option + " " + std::to_string(*bound[0]) + " is above " + upper.option + " " +
                  std::to_string(*bound[1]));
  return {bound[0], bound[1]};
}

std::string ProblemFileBytes(const std::string& path) {
  std::string bytes;
  const LineLimits limits{std::numeric_limits<std::size_t>::max(), kMaxStandardText};
  ReadFileLines(path, limits, [&](long long, std::string_view line) {
    const std::size_t end = line.find(kTextEndMark);
    bytes.append(line.substr(0, end));
    bytes += '\n';
    return end == std::string_view::npos;
  });
  // Only the end given to a last line that had none takes the bytes past the
  // bound; the window's reader needs none there.
  if (bytes.size() > kMaxStandardText) bytes.pop_back();
  return bytes;
}

std::vector<std::size_t> MergedOrder(const std::vector<RunRecord>& records,
                                     std::vector<std::pair<std::string, std::string>>& duplicates) {
  std::vector<std::string> experiments;
  std::map<std::string, std::map<std::int64_t, std::size_t>> runs;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto& of_experiment = runs[records[i].experiment];
    if (of_experiment.empty()) experiments.push_back(records[i].experiment);
    const auto [at, added] = of_experiment.try_emplace(records[i].index, i);
    if (!added) duplicates.emplace_back(records[at->second].source, records[i].source);
  }
  std::vector<std::size_t> order;
  for (const std::string& experiment : experiments)
    for (const auto& [index, at] : runs[experiment]) order.push_back(at);
  return order;
}

}  // namespace batch_rules
