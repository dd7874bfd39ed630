#include "library/bounds_tsv.h"

#include "library/standard_form.h"
#include "library/text_input.h"
#include "platform/printable.h"

namespace {

// A table's lines are short; a whole table of a few thousand instances is
// well under this size.
constexpr LineLimits kBoundsLimits = {1024, 4 * 1024 * 1024};

constexpr const char* kHeaderExpected =
    "expected the header line of a bounds table: instance, jobs, machines, lower_bound, upper_bound and "
    "status, separated by tabs";

// Keeps empty fields, so two tabs in a row give an empty one between them and the count of 6 stays
// meaningful. The views point into the line and last no longer than it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = line.find('\t');
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

class BoundsTableParser {
 public:
  explicit BoundsTableParser(std::string name) : name_(std::move(name)) {}

  void Line(long long number, std::string_view line) {
    // Lets files with CR LF line ends match the header and the status exactly.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string where = name_ + ":" + std::to_string(number) + ": ";
    if (number == 1) {
      if (line != kBoundsTsvHeader) throw InputError(where + kHeaderExpected);
      header_seen_ = true;
      return;
    }
    // Blank lines are skipped but still have a number, so later messages name the right line. A
    // line of nothing but tabs counts as blank too.
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 6)
      throw InputError(where + "expected 6 fields separated by tabs, found " + std::to_string(fields.size()));
    BoundsRow row{std::string(fields[0]), 0, 0, {}, number};
    // Once past this test the name holds plain characters only, so later messages show it as it
    // is; before it, ShownWord is used.
    if (row.name.empty() || row.name.size() > 64 ||
        row.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
            std::string::npos)
      throw InputError(where + "'" + ShownWord(fields[0]) +
                       "' is not an instance name (up to 64 letters, digits, '_', '-' and '.')");
    row.jobs = Count(fields[1], "jobs", where);
    row.machines = Count(fields[2], "machines", where);
    row.bounds.lower = Count(fields[3], "lower_bound", where);
    row.bounds.upper = Count(fields[4], "upper_bound", where);
    if (row.bounds.lower > row.bounds.upper)
      throw InputError(where + row.name + ": the lower bound " + std::to_string(row.bounds.lower) +
                       " is above the upper bound " + std::to_string(row.bounds.upper));
    if (fields[5] != "closed" && fields[5] != "open")
      throw InputError(where + "status is closed or open, not '" + ShownWord(fields[5]) + "'");
    row.bounds.closed = fields[5] == "closed";
    // The status repeats what the bounds say and must agree both ways: 55 and 55 marked open is
    // refused, and so is 50 and 55 marked closed.
    if (row.bounds.closed != (row.bounds.lower == row.bounds.upper))
      throw InputError(where + row.name + ": bounds " + std::to_string(row.bounds.lower) + " and " +
                       std::to_string(row.bounds.upper) + " do not fit the status " + std::string(fields[5]));
    for (const BoundsRow& earlier : rows_)
      if (earlier.name == row.name)
        throw InputError(where + row.name + " is there twice (line " + std::to_string(earlier.line) + ")");
    rows_.push_back(std::move(row));
  }

  std::vector<BoundsRow> Finish() {
    if (!header_seen_) throw InputError(name_ + ": empty; " + kHeaderExpected);
    return std::move(rows_);
  }

 private:
  static int Count(std::string_view field, const char* column, const std::string& where) {
    const std::optional<long long> value = WholeNumberOf(field);
    // The range is tested on the long long, so the narrowing to int below cannot lose anything.
    if (!value || *value < 1 || *value > 2147483647)
      throw InputError(where + column + " is a whole number from 1 to 2147483647, not '" + ShownWord(field) +
                       "'");
    return int(*value);
  }

  std::string name_;
  bool header_seen_ = false;
  std::vector<BoundsRow> rows_;
};

template <class Reader>
std::vector<BoundsRow> ParseTable(const std::string& name, Reader read_lines) {
  BoundsTableParser parser(Printable(name));
  // True asks for the next line; stopping early is left to the exceptions that Line throws.
  read_lines([&](long long number, std::string_view line) {
    parser.Line(number, line);
    return true;
  });
  return parser.Finish();
}

}  // namespace

std::vector<BoundsRow> ReadBoundsTsv(const std::string& path) {
  // The reader gets the path as given, since it has to open it; the printable form is for the
  // parser's messages.
  return ParseTable(path, [&](const LineHandler& on_line) { ReadFileLines(path, kBoundsLimits, on_line); });
}

std::vector<BoundsRow> ReadBoundsTsvText(std::string_view text, const std::string& name) {
  return ParseTable(name,
                    [&](const LineHandler& on_line) { ReadTextLines(text, name, kBoundsLimits, on_line); });
}
