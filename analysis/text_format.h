// Numbers as text with a point in every locale, and CSV fields in and out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// value with `decimals` digits after the point ("930.25", "12.00"); "inf" for infinity.
std::string FixedText(double value, int decimals);
// The same with trailing zeros dropped ("930.25", "12", "0.5").
std::string DecimalText(double value, int decimals);
// value with `digits` significant digits, as %g writes it but in every locale
// ("0.0421", "1.5e-07").
std::string SignificantText(double value, int digits);

std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseNumber(std::string_view text);

// A field as CSV needs it: quoted when it holds a comma, quote or line break.
std::string CsvField(std::string_view text);

struct CsvRow {
  int line;  // 1-based line where the row starts
  std::vector<std::string> fields;
};
// Rows of CSV text: fields separated by commas, quoted fields may hold commas,
// doubled quotes and line breaks; a line may end in CR LF. Empty lines are
// skipped. Throws std::runtime_error naming the line of a quote left open.
std::vector<CsvRow> ParseCsv(std::string_view text);
