/*
 * Formats floating-point values through std::to_chars into a 64-character buffer, and a value
 * whose text does not fit comes back as an empty string. DecimalText trims what FixedText returns,
 * so it shares that result and the infinity texts.
 */
#include "analysis/text_format.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

std::string FixedText(double value, int decimals) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "";
  std::string result(text, end);
  // -0.00 is 0.00.
  if (result.front() == '-' && result.find_first_not_of("-0.") == std::string::npos) result.erase(0, 1);
  return result;
}

std::string DecimalText(double value, int decimals) {
  std::string result = FixedText(value, decimals);
  // Only zeros after a point may go: "12.00" becomes "12." and then "12", while "100" without
  // decimals must not shrink to "1".
  if (result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

std::string SignificantText(double value, int digits) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  return error == std::errc() ? std::string(text, end) : "";
}

std::string CountText(std::int64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
