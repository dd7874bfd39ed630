/*
 * Turns the text of a run's ending rules into checked values and back into options. SetBudget
 * parses one value into a Budgets, ResolvedBudgets replaces a target of ub or lb by the problem's
 * known bound, and BudgetArguments writes whatever is set as option and value pairs. SetBudget
 * keeps the target either as a number or as a bound: setting one clears the other, so the last one
 * given wins.
 */
#include "batch/vocabulary/budgets.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"
#include "platform/number_text.h"
#include "records/run_record.h"

namespace {

// The text without blanks around it and without a leading '+'.
std::string_view Bare(const std::string& text) {
  // The view points into text and must not outlive that string.
  std::string_view view(text);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
  // from_chars takes no leading '+'. Just one is removed, after the blanks: " +5 " gives "5",
  // while "++5" still fails to parse.
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  return view;
}

std::optional<double> Seconds(const std::string& text) {
  const std::string_view view = Bare(text);
  double value{};
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  // The number must use up the whole text: "2.5s" stops at the s and gives nothing, as does a
  // value too large for a double.
  if (view.empty() || error != std::errc() || end != view.data() + view.size()) return std::nullopt;
  return value;
}

const char* OptionOf(Budget budget) {
  for (const BudgetOption& option : kBudgetOptions)
    if (option.budget == budget) return option.option;
  return "";
}

}  // namespace

void SetBudget(Budgets& budgets, Budget budget, const std::string& subject, const std::string& text) {
  switch (budget) {
    case Budget::Target:
      for (const TargetBound bound : {TargetBound::Upper, TargetBound::Lower})
        if (Bare(text) == TargetBoundWord(bound)) {
          budgets.target_bound = bound;
          budgets.target.reset();
          return;
        }
      {
        const std::optional<std::int64_t> makespan = ReadWholeNumber(text);
        if (!makespan || *makespan < 0 || *makespan > kMaxMakespan)
          throw UsageError(subject + " is ub, lb or a makespan from 0 to " + std::to_string(kMaxMakespan) +
                           ", not '" + text + "'");
        budgets.target = std::int32_t(*makespan);
        budgets.target_bound = TargetBound::None;
      }
      break;
    case Budget::Stagnation:
      // The upper limit is the largest signed 32-bit value, so a count within the range survives
      // the cast.
      budgets.stagnation = std::int32_t(WholeNumber(subject, text, 1, 2147483647));
      break;
    case Budget::MaxEvaluations:
      budgets.max_evaluations = WholeNumber(subject, text, 1, INT64_MAX);
      break;
    case Budget::TimeLimit: {
      const std::optional<double> seconds = Seconds(text);
      // from_chars also reads "inf" and "nan", and nan would pass the comparison with 0, so
      // finiteness is tested separately.
      if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        throw UsageError(subject + " needs a number of seconds above 0, not '" + text + "'");
      budgets.time_limit = *seconds;
      break;
    }
  }
}

std::vector<std::string> BudgetArguments(const Budgets& budgets) {
  std::vector<std::string> args;
  if (const char* bound = TargetBoundWord(budgets.target_bound))
    args.insert(args.end(), {OptionOf(Budget::Target), bound});
  if (budgets.target) args.insert(args.end(), {OptionOf(Budget::Target), std::to_string(*budgets.target)});
  if (budgets.stagnation)
    args.insert(args.end(), {OptionOf(Budget::Stagnation), std::to_string(*budgets.stagnation)});
  if (budgets.max_evaluations)
    args.insert(args.end(), {OptionOf(Budget::MaxEvaluations), std::to_string(*budgets.max_evaluations)});
  if (budgets.time_limit)
    args.insert(args.end(), {OptionOf(Budget::TimeLimit), ShortestText(*budgets.time_limit)});
  return args;
}

const char* TargetBoundWord(TargetBound bound) {
  switch (bound) {
    case TargetBound::Upper:
      return "ub";
    case TargetBound::Lower:
      return "lb";
    case TargetBound::None:
      break;
  }
  return nullptr;
}

Budgets ResolvedBudgets(const Budgets& budgets, const ProblemBounds& bounds, const std::string& problem) {
  Budgets resolved = budgets;
  // A target given as a number, or none at all, passes through unchanged; past this point
  // TargetBoundWord cannot return null.
  if (budgets.target_bound == TargetBound::None) return resolved;
  const bool upper = budgets.target_bound == TargetBound::Upper;
  resolved.target = upper ? bounds.upper : bounds.lower;
  if (!resolved.target)
    throw UsageError(std::string(OptionOf(Budget::Target)) + " " + TargetBoundWord(budgets.target_bound) +
                     ": no " + (upper ? "upper" : "lower") + " bound is known for " + problem);
  // With the bound cleared, BudgetArguments writes the target once: ub with an upper bound of 55
  // becomes "--target 55".
  resolved.target_bound = TargetBound::None;
  return resolved;
}
