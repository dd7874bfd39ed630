/*
 * Formats floating-point numbers through std::to_chars, which ignores the locale; the extra
 * arguments select shortest, fixed or significant-digit text. DecimalText trims what FixedText
 * returns and so shares its handling of infinity and minus zero.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>

namespace {

template <typename Number, typename... Format>
std::string Text(Number value, Format... format) {
  char text[400];  // the longest fixed text of a double
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, format...);
  // A text that does not fit gives "": 1e308 with 100 decimals would need 410 characters.
  return error == std::errc() ? std::string(text, end) : "";
}

}  // namespace

std::string ShortestText(double value) { return Text(value); }

std::string ShortestFixedText(double value) { return Text(value, std::chars_format::fixed); }

std::string ShortestFloatText(float value) { return Text(value); }

std::string FixedText(double value, int decimals) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string result = Text(value, std::chars_format::fixed, decimals);
  // -0.00 is 0.00.
  if (!result.empty() && result.front() == '-' && result.find_first_not_of("-0.") == std::string::npos)
    result.erase(0, 1);
  return result;
}

std::string DecimalText(double value, int decimals) {
  std::string result = FixedText(value, decimals);
  // Zeros are dropped only after a point, so 100 with no decimals stays "100", while "12.00"
  // becomes "12." and then "12".
  if (result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

std::string SignificantText(double value, int digits) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return Text(value, std::chars_format::general, digits);
}

std::string CountText(std::int64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
