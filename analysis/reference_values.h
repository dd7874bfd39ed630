// Outside references: makespans of the instances from elsewhere (another
// solver, a paper), given to the report as a CSV file with the columns
// instance, value and name, e.g. "ta01,1231,CP-SAT 10 min". Each becomes a
// target of its instance, a column of the tables and a line in its figures.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct ReferenceValue {
  std::string instance, name;
  std::int64_t value = 0;
  std::string source;  // the file and its line
};

// A references file that cannot be read as one; the message names the file
// and, for a row, its line.
class ReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rows of the text, in its order. The header names the columns
// instance, value and name in any order, and may have others; a value is a
// makespan (a whole number from 0 to kMaxMakespan); a name is not empty and
// names one reference of an instance once. name is the file's, shown in
// messages. Raises ReferenceError.
std::vector<ReferenceValue> ReadReferenceValues(std::string_view text, const std::string& name);
// The same of a file. Raises ReferenceError, also for a file that cannot be read.
std::vector<ReferenceValue> ReadReferenceFile(const std::string& path);
