// The bounds table, bounds.tsv: a header line, then a line per instance of
// its name, jobs, machines, lower and upper bound of its makespan and
// "closed" or "open", separated by tabs. The bundled instances and the large
// set each come with one; a user's bounds file may be one too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MakespanBounds {
  int lower;
  int upper;
  bool closed;  // the two are equal: the optimum is proven
};

inline constexpr std::string_view kBoundsTsvHeader =
    "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus";

struct BoundsRow {
  std::string name;
  int jobs = 0;
  int machines = 0;
  MakespanBounds bounds{};
  long long line = 0;  // where the row stands in its file
};

// The rows of a bounds table, in file order. Blank lines are passed over and
// a "\r" ending a line is dropped. Raises InputError, saying "FILE:LINE: ...",
// for a header other than kBoundsTsvHeader, a row without its six fields, a
// name that is not 1 to 64 letters, digits, '_', '-' and '.', a size or bound
// that is no whole number from 1 to 2147483647, a lower bound above the
// upper, a status that is neither "closed" nor "open" or does not say
// whether the two are equal, and a name given twice; and for a file that
// cannot be read (see ReadFileLines).
std::vector<BoundsRow> ReadBoundsTsv(const std::string& path);

// The same reading of a text held in memory; name stands for the path in
// messages.
std::vector<BoundsRow> ReadBoundsTsvText(std::string_view text, const std::string& name);
