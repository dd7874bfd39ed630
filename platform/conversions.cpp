/*
 * Converts typed text to numbers and numbers to display text. Both parsers trim blanks, walk the
 * characters by hand and throw EConvertError carrying the text as it was passed in, so nothing is
 * half accepted. The decimal separator is one process-wide setting: the one-argument StrToFloat
 * and FormatGeneral read it at each call, so a change applies to the next conversion. Whole-number
 * conversions ignore it.
 */
#include "platform/conversions.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/exceptions.h"
#include "platform/texts.h"

namespace {

char decimal_separator = '.';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without leading and trailing blanks.
std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

char DecimalSeparator() { return decimal_separator; }
void SetDecimalSeparator(char separator) { decimal_separator = separator; }

std::int32_t StrToInt(const std::string& text) {
  const std::string s = Trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Rejects empty or blank text as well as a lone sign.
  if (i == s.size()) throw EConvertError(FormatMessage(kNotAnIntegerMessage, text));
  long long value = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) throw EConvertError(FormatMessage(kNotAnIntegerMessage, text));
    value = value * 10 + (s[i] - '0');
    // Checked after each digit, so a text of any length cannot overflow the accumulator.
    // 2147483648 itself must pass here because "-2147483648" is valid; the check after the sign is
    // applied rejects it when positive.
    if (value > 2147483648LL) throw EConvertError(FormatMessage(kNotAnIntegerMessage, text));
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max())
    throw EConvertError(FormatMessage(kNotAnIntegerMessage, text));
  return static_cast<std::int32_t>(value);
}

long double StrToFloat(const std::string& text) { return StrToFloat(text, decimal_separator); }

long double StrToFloat(const std::string& text, char separator) {
  const std::string s = Trimmed(text);
  // Check the form first, then let the C library convert a copy written with
  // a point, correctly rounded, in the C locale whatever the process's.
  std::string c_form;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) c_form += s[i++];
  // Counts digits on both sides of the separator, so "5." and ".5" are accepted but "." alone is
  // not.
  int digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    c_form += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == separator) {
    c_form += '.';
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      c_form += s[i++];
      ++digits;
    }
  }
  bool valid = digits > 0;
  if (valid && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    c_form += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) c_form += s[i++];
    int exponent_digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      c_form += s[i++];
      ++exponent_digits;
    }
    valid = exponent_digits > 0;
  }
  // Leftover characters also fail: with ',' as separator, "1.5" stops at the point.
  if (!valid || i != s.size()) throw EConvertError(FormatMessage(kNotAFloatMessage, text));
  // Created on the first call and kept for the life of the process.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const long double value = strtold_l(c_form.c_str(), nullptr, c_locale);
  // The form check lets no "inf" through, so infinity here means the number was too large, as in
  // "1e9999".
  if (std::isinf(value)) throw EConvertError(FormatMessage(kNotAFloatMessage, text));
  return value;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string FormatGeneral(long double value) {
  constexpr int kPrecision = 6;
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  // Exact leading digits of the value; the seventh decides the rounding, a 5
  // or more rounding up.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.25Le", std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (IsDigit(*p)) digits += *p;
  int exponent = std::atoi(p + 1);
  std::string kept = digits.substr(0, kPrecision);
  // A carry through all nines adds a digit: 999999.5 gives "999999" and a 5, becomes "100000" with
  // exponent 6, and prints as "1E6".
  if (digits[kPrecision] >= '5') {
    int k = kPrecision - 1;
    while (k >= 0 && kept[k] == '9') kept[k--] = '0';
    if (k >= 0) {
      ++kept[k];
    } else {
      kept = "1" + kept.substr(0, kPrecision - 1);
      ++exponent;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  std::string result = value < 0 ? "-" : "";
  // Uses the exponent after rounding, since a carry can move a value into exponent notation.
  if (exponent < kPrecision && exponent >= -4) {
    if (exponent < 0) {
      result += "0";
      result += decimal_separator;
      // For 0.00125 the exponent is -3, so two zeros go before "125".
      result += std::string(-exponent - 1, '0') + kept;
    } else {
      const std::size_t integer_digits = exponent + 1;
      if (kept.size() <= integer_digits) {
        // Restores zeros dropped above: 1200 is kept as "12" and needs four integer digits.
        result += kept + std::string(integer_digits - kept.size(), '0');
      } else {
        result += kept.substr(0, integer_digits);
        result += decimal_separator;
        result += kept.substr(integer_digits);
      }
    }
  } else {
    result += kept[0];
    if (kept.size() > 1) {
      result += decimal_separator;
      result += kept.substr(1);
    }
    result += "E" + std::to_string(exponent);
  }
  return result;
}
