/*
 * Writes texts as CSV fields that a spreadsheet does not take for formulas, and reads them back.
 * ParseCsv undoes the double quotes only; a leading apostrophe stays until CsvText is applied to
 * the field.
 */
#include "records/csv_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12x" is refused, and so is "+12", as from_chars takes no plus
  // sign.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which are refused here.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

namespace {

// Whether a spreadsheet would take the text, after the quotes CsvField puts
// before it, for a formula.
bool StartsAsFormula(std::string_view text) {
  const std::size_t start = text.find_first_not_of('\'');
  return start != std::string_view::npos &&
         std::string_view("=+-@\t\r").find(text[start]) != std::string_view::npos;
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::string field;
  // "-5" is a number and stays bare, while "-5+2" becomes "'-5+2". A text "'=1" gets a second
  // apostrophe, so that CsvText, which removes one, gives it back unchanged.
  if (StartsAsFormula(text) && !ParseNumber(text)) field += '\'';
  field += text;
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvText(std::string_view field) {
  if (field.starts_with('\'') && StartsAsFormula(field)) field.remove_prefix(1);
  return std::string(field);
}

std::vector<CsvRow> ParseCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRow row{1, {}};
  std::string field;
  bool quoted = false, row_has_text = false;
  int line = 1, quote_line = 0;
  // A blank line gives no row, but a line holding only "" gives one empty field. The next row
  // takes the current line number, so line is raised before this is called.
  const auto end_row = [&] {
    if (row_has_text) {
      row.fields.push_back(std::move(field));
      rows.push_back(std::move(row));
    }
    field.clear();
    row = CsvRow{line, {}};
    row_has_text = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Line breaks inside quotes count too, which keeps later rows' numbers right.
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      quote_line = line;
      row_has_text = true;
    } else if (c == ',') {
      row.fields.push_back(std::move(field));
      field.clear();
      row_has_text = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      end_row();
    } else {
      field += c;
      row_has_text = true;
    }
  }
  if (quoted) throw std::runtime_error("line " + std::to_string(quote_line) + ": a quote is never closed");
  // Ends a last row that has no line break after it.
  end_row();
  return rows;
}
