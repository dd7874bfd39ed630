// Text-to-number and number-to-text conversions with the messages the window
// shows when a text is not a number.
#pragma once

#include <cstdint>
#include <string>

// Whole number: optional blanks, optional sign, decimal digits, optional blanks,
// within the 32-bit signed range. Raises EConvertError "'%s' は整数ではありません".
std::int32_t StrToInt(const std::string& text);

// Decimal number with the locale's decimal separator and an optional exponent
// part, in extended precision. Raises EConvertError
// "'%s' は浮動小数点数ではありません".
long double StrToFloat(const std::string& text);
// The same with the decimal separator given, whatever the locale's.
long double StrToFloat(const std::string& text, char separator);

// Decimal text: a "-" for negative values, no leading zeros, "0" for zero.
std::string IntToStr(long long value);

// The general number format with 6 significant digits: fixed notation while
// the value has at most 6 integer digits and is 0.0001 or more (or zero),
// exponent notation ("1.23457E6") otherwise. Trailing zeros are dropped.
std::string FormatGeneral(long double value);

// The decimal separator of the user's locale; the application sets it at
// start-up, tests may set it to check another locale.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
