/*
 * Reads whole numbers from text in two steps: ReadWholeNumber parses and reports failure as an
 * empty optional, and WholeNumber adds the range check and the refusal.
 */
#include "batch/vocabulary/whole_number.h"

#include <charconv>
#include <string_view>

#include "batch/vocabulary/usage_error.h"

std::optional<std::int64_t> ReadWholeNumber(const std::string& text) {
  std::string_view view(text);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
  // from_chars takes a '-' but no '+'; one sign of either kind.
  const bool plus = !view.empty() && view.front() == '+';
  if (plus) view.remove_prefix(1);
  // After a plus is dropped, from_chars would still take a minus, so "+-5" is refused here; blank
  // text and a lone "+" end here too.
  if (view.empty() || (plus && view.front() == '-')) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  // A number beyond 64 bits sets error; a stop before the end catches trailing characters, as in
  // "12x" or "1.5".
  if (error != std::errc() || end != view.data() + view.size()) return std::nullopt;
  return value;
}

std::int64_t WholeNumber(const std::string& option, const std::string& text, std::int64_t low,
                         std::int64_t high) {
  const std::optional<std::int64_t> value = ReadWholeNumber(text);
  if (!value || *value < low || *value > high)
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  return *value;
}
