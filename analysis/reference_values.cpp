/*
 * Turns the CSV text of outside references into checked values, refusing the whole text at the
 * first fault it meets. The header is resolved first into a map from column name to position, and
 * every later row is read through that map. Reading from a path only fetches the bytes and passes
 * them on with the printable path, which then starts the messages.
 */
#include "analysis/reference_values.h"

#include <cstring>
#include <map>
#include <set>

#include "platform/printable.h"
#include "records/csv_text.h"
#include "records/run_record.h"
#include "records/whole_file.h"

std::vector<ReferenceValue> ReadReferenceValues(std::string_view text, const std::string& name) {
  // Dropped before parsing, so that the mark cannot become part of the first column's name.
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<CsvRow> rows;
  try {
    rows = ParseCsv(text);
  } catch (const std::runtime_error& e) {
    throw ReferenceError(name + ": " + e.what());
  }
  if (rows.empty())
    throw ReferenceError(name + ": empty; the references need the columns instance,value,name");
  // emplace does not overwrite, so a repeated column name keeps its first position: under
  // "value,name,value,instance" the value is field 0.
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < rows.front().fields.size(); ++i) column.emplace(rows.front().fields[i], i);
  std::string missing;
  for (const char* wanted : {"instance", "value", "name"})
    if (!column.count(wanted)) missing += std::string(missing.empty() ? "" : ", ") + wanted;
  if (!missing.empty()) throw ReferenceError(name + ": the header lacks the columns " + missing);

  std::vector<ReferenceValue> references;
  std::map<std::pair<std::string, std::string>, int> seen;  // the line of each instance's name
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    const std::string where = name + " line " + std::to_string(row.line);
    // Must come before the fields are indexed: the positions come from the header, so they are in
    // range only for a row as long as the header.
    if (row.fields.size() != rows.front().fields.size())
      throw ReferenceError(where + ": " + std::to_string(row.fields.size()) +
                           " fields where the header has " + std::to_string(rows.front().fields.size()));
    ReferenceValue reference;
    reference.source = where;
    reference.instance = CsvText(row.fields[column["instance"]]);
    reference.name = CsvText(row.fields[column["name"]]);
    const std::string& value = row.fields[column["value"]];
    const auto makespan = ParseInteger(value);
    if (!makespan || *makespan < 0 || *makespan > kMaxMakespan)
      throw ReferenceError(where + ": the value \"" + Printable(value) +
                           "\" is not a makespan (a whole number from 0 to " + std::to_string(kMaxMakespan) +
                           ")");
    reference.value = *makespan;
    if (reference.instance.empty()) throw ReferenceError(where + ": the instance is empty");
    if (reference.name.empty()) throw ReferenceError(where + ": the name is empty");
    const auto [at, fresh] = seen.emplace(std::pair(reference.instance, reference.name), row.line);
    if (!fresh)
      throw ReferenceError(where + ": " + Printable(reference.instance) + " has the reference \"" +
                           Printable(reference.name) + "\" on line " + std::to_string(at->second) +
                           " already");
    references.push_back(std::move(reference));
  }
  if (references.empty()) throw ReferenceError(name + ": no references below the header");
  return references;
}

std::vector<ReferenceValue> ReadReferenceFile(const std::string& path) {
  const WholeFile file = ReadWholeFile(path);
  if (file.error)
    throw ReferenceError(Printable(path) + ": cannot be read (" + std::strerror(file.error) + ")");
  return ReadReferenceValues(file.text, Printable(path));
}
