#include "analysis/record_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "analysis/text_format.h"
#include "platform/printable.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw RecordError(Printable(path.string()) + ": cannot be read");
  return text.str();
}

// Keys of a record, each read with its expected type; a message names the
// record and the key.
class RecordFields {
 public:
  RecordFields(const json& object, const std::string& source, std::string prefix = "")
      : object_(object), source_(source), prefix_(std::move(prefix)) {}

  const json* Find(const char* key) const {
    const auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }
  const json& Required(const char* key) const {
    const json* value = Find(key);
    if (!value) Fail(key, "is missing");
    return *value;
  }
  std::string Text(const char* key) const {
    const json& value = Required(key);
    if (!value.is_string()) Fail(key, "is not a string");
    return value.get<std::string>();
  }
  std::int64_t Integer(const char* key) const {
    const json& value = Required(key);
    if (!value.is_number_integer()) Fail(key, "is not a whole number");
    return value.get<std::int64_t>();
  }
  std::optional<std::int64_t> OptionalInteger(const char* key) const {
    if (!Find(key)) return std::nullopt;
    return Integer(key);
  }
  double Number(const char* key) const {
    const json& value = Required(key);
    if (!value.is_number()) Fail(key, "is not a number");
    return value.get<double>();
  }
  std::optional<double> OptionalNumber(const char* key) const {
    if (!Find(key)) return std::nullopt;
    return Number(key);
  }
  RecordFields Object(const char* key) const {
    const json& value = Required(key);
    if (!value.is_object()) Fail(key, "is not an object");
    return RecordFields(value, source_, prefix_ + key + ".");
  }
  [[noreturn]] void Fail(const char* key, const char* what) const {
    throw RecordError(source_ + ": \"" + prefix_ + key + "\" " + what);
  }

 private:
  const json& object_;
  const std::string& source_;
  std::string prefix_;
};

RunRecord RecordFromJson(const json& document, const std::string& source) {
  if (!document.is_object()) throw RecordError(source + ": not a run record (not a JSON object)");
  const RecordFields fields(document, source);
  const std::string format = fields.Text("format");
  if (format != "corvane-run/1")
    throw RecordError(source + ": format \"" + Printable(format) + "\" is not corvane-run/1");

  RunRecord record;
  record.source = source;
  record.experiment = fields.Text("experiment");
  record.corvane_version = fields.Text("corvane_version");
  record.index = fields.Integer("index");
  const RecordFields instance = fields.Object("instance");
  record.instance = instance.Text("name");
  record.lower_bound = instance.OptionalInteger("lower_bound");
  record.upper_bound = instance.OptionalInteger("upper_bound");
  const RecordFields setup = fields.Object("setup");
  record.setup = setup.Text("name");
  for (std::size_t i = 0; i < kParameterNames.size(); ++i)
    record.parameters[i] = setup.Text(kParameterNames[i]);
  record.seed = fields.Integer("seed");

  const std::string status = fields.Text("status");
  if (status == "failed") {
    record.error = fields.Find("error") && fields.Find("error")->is_string() ? fields.Text("error") : "";
    return record;
  }
  if (status != "done") fields.Fail("status", "is neither \"done\" nor \"failed\"");
  record.done = true;
  record.best = fields.Integer("best");
  record.generation = fields.Integer("generation");
  record.evaluations = fields.Integer("evaluations");
  record.ms = fields.Number("ms");
  record.generations_run = fields.Integer("generations_run");
  record.evaluations_run = fields.Integer("evaluations_run");
  record.stop_reason = fields.Text("stop_reason");
  record.gap = fields.OptionalNumber("gap");
  // A gap is measured from the upper bound; without one it means nothing.
  if (record.gap && !record.upper_bound) fields.Fail("gap", "is given without an upper bound");
  if (fields.Find("trace")) {
    const json& best = fields.Object("trace").Required("best");
    if (!best.is_array() ||
        std::any_of(best.begin(), best.end(), [](const json& v) { return !v.is_number_integer(); }))
      fields.Fail("trace", "has no array of whole numbers \"best\"");
    record.trace_best = best.get<std::vector<std::int64_t>>();
    if (std::int64_t(record.trace_best.size()) != record.generations_run)
      fields.Fail("trace", "does not hold one best per generation run");
  }
  return record;
}

std::vector<RunRecord> LoadFolder(const fs::path& folder) {
  std::vector<fs::path> paths;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.size() > 6 && name.front() == 's' && name.ends_with(".json"))
      paths.push_back(it->path());
  }
  const std::string shown = Printable(folder.string());
  if (error) throw RecordError(shown + ": cannot be read (" + error.message() + ")");
  if (paths.empty()) throw RecordError(shown + ": no run records (s*.json) in this folder");
  std::sort(paths.begin(), paths.end());

  // The schedule is not needed for the report; dropping it while parsing
  // keeps large experiments small in memory.
  const json::parser_callback_t drop_schedule = [](int depth, json::parse_event_t event, json& parsed) {
    return !(depth == 1 && event == json::parse_event_t::key && parsed == "schedule");
  };
  std::vector<RunRecord> records;
  records.reserve(paths.size());
  for (const fs::path& path : paths) {
    const std::string source = Printable(path.string());
    json document;
    try {
      document = json::parse(ReadWholeFile(path), drop_schedule);
    } catch (const json::parse_error& e) {
      throw RecordError(source + ": not valid JSON (" + e.what() + ")");
    }
    records.push_back(RecordFromJson(document, source));
  }
  return records;
}

// The merged CSV's columns the report reads.
// clang-format off
constexpr const char* kCsvColumns[] = {
    "instance", "setup", "population", "generations", "crossover", "mutation", "elite", "selection",
    "tournament", "seed", "best", "generation", "evaluations", "stop_reason", "gap", "ms", "generations_run",
    "evaluations_run", "lower_bound", "upper_bound", "status", "index", "experiment"};
// clang-format on

std::vector<RunRecord> LoadCsv(const fs::path& file) {
  const std::string name = Printable(file.string());
  std::string csv = ReadWholeFile(file);
  if (csv.starts_with(kUtf8ByteOrderMark)) csv.erase(0, kUtf8ByteOrderMark.size());
  std::vector<CsvRow> rows;
  try {
    rows = ParseCsv(csv);
  } catch (const std::runtime_error& e) {
    throw RecordError(name + ": " + e.what());
  }
  if (rows.empty()) throw RecordError(name + ": empty, not a merged CSV of run records");
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < rows.front().fields.size(); ++i) column[rows.front().fields[i]] = i;
  std::string missing;
  for (const char* wanted : kCsvColumns)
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
    const auto text = [&](const char* key) -> const std::string& { return row.fields[column[key]]; };
    const auto fail = [&](const char* key, const char* what) {
      throw RecordError(source + ": column " + key + " \"" + Printable(text(key)) + "\" " + what);
    };
    const auto optional_integer = [&](const char* key) -> std::optional<std::int64_t> {
      if (text(key).empty()) return std::nullopt;
      const auto value = ParseInteger(text(key));
      if (!value) fail(key, "is not a whole number");
      return value;
    };
    const auto integer = [&](const char* key) {
      const auto value = optional_integer(key);
      if (!value) fail(key, "is empty");
      return *value;
    };
    const auto optional_number = [&](const char* key) -> std::optional<double> {
      if (text(key).empty()) return std::nullopt;
      const auto value = ParseNumber(text(key));
      if (!value) fail(key, "is not a number");
      return value;
    };

    RunRecord record;
    record.source = source;
    record.experiment = text("experiment");
    record.index = integer("index");
    record.instance = text("instance");
    record.lower_bound = optional_integer("lower_bound");
    record.upper_bound = optional_integer("upper_bound");
    record.setup = text("setup");
    for (std::size_t i = 0; i < kParameterNames.size(); ++i) record.parameters[i] = text(kParameterNames[i]);
    record.seed = integer("seed");
    if (text("status") == "failed") {
      records.push_back(std::move(record));
      continue;
    }
    if (text("status") != "done") fail("status", "is neither done nor failed");
    record.done = true;
    record.best = integer("best");
    record.generation = integer("generation");
    record.evaluations = integer("evaluations");
    const auto ms = optional_number("ms");
    if (!ms) fail("ms", "is empty");
    record.ms = *ms;
    record.generations_run = integer("generations_run");
    record.evaluations_run = integer("evaluations_run");
    record.stop_reason = text("stop_reason");
    record.gap = optional_number("gap");
    if (record.gap && !record.upper_bound) fail("gap", "is given without an upper bound");
    records.push_back(std::move(record));
  }
  return records;
}

// Every record belongs to one experiment, and no run is there twice.
void CheckOneExperiment(const std::vector<RunRecord>& records) {
  struct Seen {
    std::size_t count = 0;
    const RunRecord* first = nullptr;
  };
  std::map<std::string, Seen> experiments;
  for (const RunRecord& record : records) {
    Seen& seen = experiments[record.experiment];
    if (!seen.count++) seen.first = &record;
  }
  if (experiments.size() > 1) {
    std::string list;
    for (const auto& [experiment, seen] : experiments)
      list += "\n  " + Printable(experiment) + ": " + std::to_string(seen.count) +
              (seen.count == 1 ? " run" : " runs") + ", e.g. " + seen.first->source;
    throw RecordError("the runs belong to " + std::to_string(experiments.size()) +
                      " different experiments; a report covers one:" + list);
  }
  std::map<std::tuple<std::string, std::string, std::int64_t>, const RunRecord*> runs;
  for (const RunRecord& record : records) {
    const auto [it, fresh] = runs.emplace(std::tuple(record.instance, record.setup, record.seed), &record);
    if (!fresh)
      throw RecordError("the run " + Printable(record.instance) + " / " + Printable(record.setup) +
                        " / seed " + std::to_string(record.seed) +
                        " is recorded twice: " + it->second->source + " and " + record.source);
  }
}

}  // namespace

std::vector<RunRecord> LoadRunRecords(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  std::vector<RunRecord> records;
  if (fs::is_directory(status)) {
    records = LoadFolder(path);
  } else if (fs::is_regular_file(status)) {
    records = LoadCsv(path);
  } else {
    throw RecordError(Printable(path) + ": no such folder or file");
  }
  CheckOneExperiment(records);
  std::stable_sort(records.begin(), records.end(),
                   [](const RunRecord& a, const RunRecord& b) { return a.index < b.index; });
  return records;
}
