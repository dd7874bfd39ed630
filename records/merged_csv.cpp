#include "records/merged_csv.h"

#include <algorithm>
#include <map>

#include "platform/printable.h"
#include "records/csv_text.h"

const char* const kMergedColumns =
    "instance,setup,population,generations,crossover,mutation,elite,selection,tournament,seed,best,"
    "generation,evaluations,stop_reason,gap,host,started,ms,generations_run,evaluations_run,lower_bound,"
    "upper_bound,status,index,experiment";

namespace {

// The columns the report reads: all but the host and the start.
// clang-format off
constexpr const char* kReadColumns[] = {
    "instance", "setup", "population", "generations", "crossover", "mutation", "elite", "selection",
    "tournament", "seed", "best", "generation", "evaluations", "stop_reason", "gap", "ms", "generations_run",
    "evaluations_run", "lower_bound", "upper_bound", "status", "index", "experiment"};
// clang-format on

std::string Optional(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : ""; }

}  // namespace

std::string MergedCsvRow(const RunRecord& r) {
  std::string row = CsvField(r.instance) + ',' + CsvField(r.setup);
  for (const std::string& parameter : r.parameters) row += ',' + CsvField(parameter);
  row += ',' + std::to_string(r.seed) + ',';
  if (r.done)
    row += std::to_string(r.best) + ',' + std::to_string(r.generation) + ',' + std::to_string(r.evaluations) +
           ',' + CsvField(r.stop_reason) + ',' + (r.gap ? nlohmann::json(*r.gap).dump() : "");
  else
    row += ",,,,";
  row += ',' + CsvField(r.host) + ',' + CsvField(r.started) + ',';
  if (r.done)
    row += ShortestText(r.ms) + ',' + std::to_string(r.generations_run) + ',' +
           std::to_string(r.evaluations_run);
  else
    row += ",,";
  row += ',' + Optional(r.lower_bound) + ',' + Optional(r.upper_bound) + ',' + (r.done ? "done" : "failed") +
         ',' + std::to_string(r.index) + ',' + CsvField(r.experiment) + '\n';
  return row;
}

std::vector<RunRecord> ReadMergedCsv(std::string_view text, const std::string& name) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<CsvRow> rows;
  try {
    rows = ParseCsv(text);
  } catch (const std::runtime_error& e) {
    throw RecordError(name + ": " + e.what());
  }
  if (rows.empty()) throw RecordError(name + ": empty, not a merged CSV of run records");
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < rows.front().fields.size(); ++i) column[rows.front().fields[i]] = i;
  std::string missing;
  for (const char* wanted : kReadColumns)
    if (!column.count(wanted)) missing += std::string(missing.empty() ? "" : ", ") + wanted;
  if (!missing.empty()) throw RecordError(name + ": the header lacks the columns " + missing);
  if (rows.size() == 1) throw RecordError(name + ": no runs below the header");

  std::vector<RunRecord> records;
  records.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    const std::string source = name + " line " + std::to_string(row.line);
    if (row.fields.size() != rows.front().fields.size())
      throw RecordError(source + ": " + std::to_string(row.fields.size()) + " fields where the header has " +
                        std::to_string(rows.front().fields.size()));
    const auto field = [&](const char* key) -> const std::string& { return row.fields[column[key]]; };
    const auto text_of = [&](const char* key) { return CsvText(field(key)); };
    const auto fail = [&](const char* key, const std::string& what) {
      throw RecordError(source + ": column " + key + " \"" + PrintableExcerpt(field(key)) + "\" " + what);
    };
    const auto optional_integer = [&](const char* key, std::int64_t low,
                                      std::int64_t high) -> std::optional<std::int64_t> {
      if (field(key).empty()) return std::nullopt;
      const auto value = ParseInteger(field(key));
      if (!value) fail(key, "is not a whole number");
      if (*value < low || *value > high)
        fail(key, "is outside " + std::to_string(low) + " to " + std::to_string(high));
      return value;
    };
    const auto integer = [&](const char* key, std::int64_t low, std::int64_t high) {
      const auto value = optional_integer(key, low, high);
      if (!value) fail(key, "is empty");
      return *value;
    };
    const auto optional_number = [&](const char* key) -> std::optional<double> {
      if (field(key).empty()) return std::nullopt;
      const auto value = ParseNumber(field(key));
      if (!value) fail(key, "is not a number");
      return value;
    };
    constexpr std::int64_t kLargest = INT64_MAX;

    RunRecord record;
    record.source = source;
    record.experiment = text_of("experiment");
    record.index = integer("index", 0, kMaxMakespan);
    record.instance = text_of("instance");
    record.lower_bound = optional_integer("lower_bound", 0, kMaxMakespan);
    record.upper_bound = optional_integer("upper_bound", 0, kMaxMakespan);
    record.setup = text_of("setup");
    for (std::size_t i = 0; i < kParameterNames.size(); ++i)
      record.parameters[i] = text_of(kParameterNames[i]);
    record.seed = integer("seed", 0, kSeeds - 1);
    if (column.count("host")) record.host = text_of("host");
    if (column.count("started")) record.started = text_of("started");
    if (field("status") == "failed") {
      records.push_back(std::move(record));
      continue;
    }
    if (field("status") != "done") fail("status", "is neither done nor failed");
    record.done = true;
    record.best = integer("best", 0, kMaxMakespan);
    record.generation = integer("generation", 0, kMaxMakespan);
    record.evaluations = integer("evaluations", 0, kLargest);
    const auto ms = optional_number("ms");
    if (!ms) fail("ms", "is empty");
    if (*ms < 0) fail("ms", "is below 0");
    record.ms = *ms;
    record.generations_run = integer("generations_run", 0, kMaxMakespan);
    record.evaluations_run = integer("evaluations_run", 0, kLargest);
    record.stop_reason = text_of("stop_reason");
    record.gap = optional_number("gap");
    if (record.gap && !record.upper_bound) fail("gap", "is given without an upper bound");
    // What a record's reader checks of the same fields.
    if (std::find(kStopReasons.begin(), kStopReasons.end(), record.stop_reason) == kStopReasons.end())
      fail("stop_reason", "is none of the stop reasons");
    if (record.lower_bound && record.best < *record.lower_bound)
      fail("best", "is below the column lower_bound " + std::to_string(*record.lower_bound));
    if (record.generation >= record.generations_run)
      fail("generation", "is not below the column generations_run " + std::to_string(record.generations_run));
    records.push_back(std::move(record));
  }
  return records;
}
