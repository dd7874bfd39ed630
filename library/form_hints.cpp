#include "library/form_hints.h"

#include "library/instance_forms.h"
#include "platform/printable.h"

namespace {

constexpr const char* kDataFileForm = "a problem data file of the window's form";

// The rows the window's reader takes from the text, as it reads them: the
// text ends at a 0x1A byte (the end-of-file mark) and, outside a row, at a
// 0xFF byte; a row opens at "[" and ends at "]", a NUL or a byte of 0x80 or
// more. A row holds a pair once it has had two commas (the window drops a
// pair still open).
struct DataRows {
  int rows = 0;
  int with_pairs = 0;
};

DataRows DataRowsOf(std::string_view text) {
  DataRows counted;
  bool in_row = false;
  int commas = 0;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == 0x1A || (byte == 0xFF && !in_row)) break;
    if (!in_row) {
      if (byte == '[') {
        in_row = true;
        commas = 0;
        ++counted.rows;
      }
      continue;
    }
    if (byte == ']' || byte == 0 || byte >= 0x80) {
      in_row = false;
      counted.with_pairs += commas >= 2;
    } else if (byte == ',') {
      ++commas;
    }
  }
  if (in_row) counted.with_pairs += commas >= 2;
  return counted;
}

}  // namespace

std::optional<std::string> InstanceGivenAsProblemData(std::string_view text, const std::string& name) {
  if (DataRowsOf(text).with_pairs > 0) return std::nullopt;
  InstanceFile file;
  try {
    file = ReadInstanceText(text, name, kAnyProblemSize);
  } catch (const ProblemFormatError&) {
    return std::nullopt;
  }
  std::string what;
  if (file.form == InstanceForm::Collection) {
    what = "an OR-Library collection of " + std::to_string(file.instances.size()) + " instance" +
           (file.instances.size() == 1 ? "" : "s");
  } else {
    const LoadedProblem& problem = file.instances.front().problem;
    what = std::string("an instance file in the ") +
           (file.form == InstanceForm::Taillard ? "Taillard" : "standard") + " form (" +
           std::to_string(problem.jobs) + " jobs x " + std::to_string(problem.machines) + " machines)";
  }
  return Printable(name) + " is " + what + ", not " + kDataFileForm +
         " (\"[machine,time,...]\" rows); give it with --instance";
}

std::optional<std::string> ProblemDataGivenAsInstance(std::string_view text, const std::string& name) {
  const DataRows rows = DataRowsOf(text);
  if (rows.with_pairs == 0) return std::nullopt;
  return Printable(name) + " is " + kDataFileForm + " (" + std::to_string(rows.rows) +
         " \"[machine,time,...]\" row" + (rows.rows == 1 ? "" : "s") +
         "), not an instance file; give it with --file";
}
