// Numbers as text in the C form, a point for the decimals whatever the
// locale: the one home of every number text the programs write.
#pragma once

#include <cstdint>
#include <string>

// The shortest text that reads back as the same double ("4.5", "0.1", "1e-07").
std::string ShortestText(double value);
// The same, never with an exponent: 1999999998, 27.5, 56.333333333333336.
std::string ShortestFixedText(double value);
// The shortest text that reads back as the same 32-bit float.
std::string ShortestFloatText(float value);
// value with `decimals` digits after the point ("930.25", "12.00"); "inf" for infinity.
std::string FixedText(double value, int decimals);
// The same with trailing zeros dropped ("930.25", "12", "0.5").
std::string DecimalText(double value, int decimals);
// value with `digits` significant digits, as %g writes it but in every locale
// ("0.0421", "1.5e-07").
std::string SignificantText(double value, int digits);
// "1 run", "3 runs": the count and the word, one or many as the count says.
std::string CountText(std::int64_t count, const std::string& one, const std::string& many);
