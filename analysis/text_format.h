// Numbers as text with a point in every locale; reading numbers and CSV
// fields comes from the record library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/csv_text.h"

// value with `decimals` digits after the point ("930.25", "12.00"); "inf" for infinity.
std::string FixedText(double value, int decimals);
// The same with trailing zeros dropped ("930.25", "12", "0.5").
std::string DecimalText(double value, int decimals);
// "1 run", "3 runs": the count and the word, one or many as the count says.
std::string CountText(std::int64_t count, const std::string& one, const std::string& many);
// value with `digits` significant digits, as %g writes it but in every locale
// ("0.0421", "1.5e-07").
std::string SignificantText(double value, int digits);
