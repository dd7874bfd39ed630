// Fields of CSV text in and out, and numbers read from text in the C form,
// as every CSV file Corvane writes and reads has them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts of numbers, as every CSV file writes them.
#include "platform/number_text.h"

std::optional<std::int64_t> ParseInteger(std::string_view text);
// A finite number; none for text that is not one whole.
std::optional<double> ParseNumber(std::string_view text);

// A text field as CSV needs it: quoted when it holds a comma, quote or line
// break; and, when it starts as a spreadsheet formula would (=, +, -, @, a
// tab or a carriage return, after any number of '), with a ' put before it,
// so that a spreadsheet shows the text instead of computing it. A text that
// is a number as it stands ("-3.5") is written as it is.
std::string CsvField(std::string_view text);
// The text CsvField was given, from the field read back (its quotes already
// removed by ParseCsv): the ' it put before a formula's start taken away.
std::string CsvText(std::string_view field);

struct CsvRow {
  int line;  // 1-based line where the row starts
  std::vector<std::string> fields;
};
// Rows of CSV text: fields separated by commas, quoted fields may hold commas,
// doubled quotes and line breaks; a line may end in CR LF. Empty lines are
// skipped. Throws std::runtime_error naming the line of a quote left open.
std::vector<CsvRow> ParseCsv(std::string_view text);
