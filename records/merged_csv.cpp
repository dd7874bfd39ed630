/*
 * Turns run records into CSV rows and back, and renumbers the records of several experiments so
 * that they read as one. The writer places values by position while the reader finds them by
 * header name, and CsvField and CsvText carry the texts between them. A row read back is checked
 * for ranges and for values that contradict each other, and its source names file and line for
 * later messages. With several experiments, conflicts must be looked for before the renumbering:
 * it gives each record an index of its own, so MergedOrder, which tells duplicates by equal
 * indexes, would no longer see a run recorded twice.
 */
#include "records/merged_csv.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "platform/printable.h"
#include "records/csv_text.h"

// The order here is the order in which MergedCsvRow appends its values, the seven columns from
// population to tournament being the record's parameters. A column added or moved here needs the
// same change there; ReadMergedCsv goes by name and does not depend on the order.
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

// The separators are written by hand, so both branches of a choice on r.done must give the same
// number of commas, or the later values would slide under other columns.
std::string MergedCsvRow(const RunRecord& r) {
  std::string row = CsvField(r.instance) + ',' + CsvField(r.setup);
  for (const std::string& parameter : r.parameters) row += ',' + CsvField(parameter);
  row += ',' + std::to_string(r.seed) + ',';
  // best to gap are five columns, so a failed run needs four commas for its five empty fields; the
  // commas around the group are added outside the branch. A finished run without a gap leaves only
  // that field empty.
  if (r.done)
    row += std::to_string(r.best) + ',' + std::to_string(r.generation) + ',' + std::to_string(r.evaluations) +
           ',' + CsvField(r.stop_reason) + ',' + (r.gap ? nlohmann::json(*r.gap).dump() : "");
  else
    row += ",,,,";
  row += ',' + CsvField(r.host) + ',' + CsvField(r.started) + ',';
  // Three columns, ms to evaluations_run, hence two commas for a failed run.
  if (r.done)
    row += ShortestText(r.ms) + ',' + std::to_string(r.generations_run) + ',' +
           std::to_string(r.evaluations_run);
  else
    row += ",,";
  // A bound that is absent becomes an empty field, which ReadMergedCsv takes back as none, not as
  // 0.
  row += ',' + Optional(r.lower_bound) + ',' + Optional(r.upper_bound) + ',' + (r.done ? "done" : "failed") +
         ',' + std::to_string(r.index) + ',' + CsvField(r.experiment) + '\n';
  return row;
}

std::vector<RunRecord> ReadMergedCsv(std::string_view text, const std::string& name) {
  // Left in place, the mark would become part of the first header name, and that column would not
  // be found.
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<CsvRow> rows;
  try {
    // A quote left open is reported as a RecordError too, with the file's name put before the line
    // that ParseCsv tells.
    rows = ParseCsv(text);
  } catch (const std::runtime_error& e) {
    throw RecordError(name + ": " + e.what());
  }
  if (rows.empty()) throw RecordError(name + ": empty, not a merged CSV of run records");
  // Maps each header name to its position, so the columns may stand in another order and further
  // ones may be present.
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < rows.front().fields.size(); ++i) column[rows.front().fields[i]] = i;
  // The absent names are gathered before anything is raised, so that one message tells them all.
  std::string missing;
  for (const char* wanted : kReadColumns)
    if (!column.count(wanted)) missing += std::string(missing.empty() ? "" : ", ") + wanted;
  if (!missing.empty()) throw RecordError(name + ": the header lacks the columns " + missing);
  if (rows.size() == 1) throw RecordError(name + ": no runs below the header");

  std::vector<RunRecord> records;
  records.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    // The parser's line is used rather than r + 1, since skipped empty lines and line breaks
    // inside quotes make the two differ.
    const std::string source = name + " line " + std::to_string(row.line);
    // With as many fields as the header, a position taken from column is within the row, which the
    // lookups below rely on.
    if (row.fields.size() != rows.front().fields.size())
      throw RecordError(source + ": " + std::to_string(row.fields.size()) + " fields where the header has " +
                        std::to_string(rows.front().fields.size()));
    const auto field = [&](const char* key) -> const std::string& { return row.fields[column[key]]; };
    const auto text_of = [&](const char* key) { return CsvText(field(key)); };
    // Always throws; the helpers below go on to use *value after a failed check on the strength of
    // that.
    const auto fail = [&](const char* key, const std::string& what) {
      throw RecordError(source + ": column " + key + " \"" + PrintableExcerpt(field(key)) + "\" " + what);
    };
    // Numbers are parsed from the field as it stands, without CsvText, because numbers are written
    // without the ' that a text may get. An empty field is no value, not an error; both limits are
    // themselves allowed.
    const auto optional_integer = [&](const char* key, std::int64_t low,
                                      std::int64_t high) -> std::optional<std::int64_t> {
      if (field(key).empty()) return std::nullopt;
      const auto value = ParseInteger(field(key));
      if (!value) fail(key, "is not a whole number");
      if (*value < low || *value > high)
        fail(key, "is outside " + std::to_string(low) + " to " + std::to_string(high));
      return value;
    };
    // For columns that a row must fill: an empty field, which optional_integer lets pass, is
    // refused here.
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
    // The header check does not ask for these two. Without the count test, column[key] would add
    // the absent name with position 0, and the row's first field would be taken for the host or
    // the start.
    if (column.count("host")) record.host = text_of("host");
    if (column.count("started")) record.started = text_of("started");
    // A failed run has no results, so its record is complete with what was read above, and the
    // result columns are not looked at. MergedCsvRow leaves them empty for such a run.
    if (field("status") == "failed") {
      records.push_back(std::move(record));
      continue;
    }
    if (field("status") != "done") fail("status", "is neither done nor failed");
    record.done = true;
    record.best = integer("best", 0, kMaxMakespan);
    record.generation = integer("generation", 0, kMaxMakespan);
    record.evaluations = integer("evaluations", 0, kLargest);
    // An empty ms is legal to optional_number, so it is refused separately before the value is
    // used.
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
    // A result equal to the lower bound is accepted; with a bound of 55, a best of 55 passes and
    // 54 is refused.
    if (record.lower_bound && record.best < *record.lower_bound)
      fail("best", "is below the column lower_bound " + std::to_string(*record.lower_bound));
    // Generations count from 0, so a run of 500 generations can have found its best in generation
    // 499 at the latest.
    if (record.generation >= record.generations_run)
      fail("generation", "is not below the column generations_run " + std::to_string(record.generations_run));
    records.push_back(std::move(record));
  }
  return records;
}

namespace {

std::string OrNull(const std::optional<std::int64_t>& value) {
  return value ? std::to_string(*value) : "null";
}

// The text serves both for the comparison and for the message. An absent bound shows as null, so a
// record without a bound differs from one that has it.
std::string BoundsText(const RunRecord& r) {
  return "{\"lower_bound\":" + OrNull(r.lower_bound) + ",\"upper_bound\":" + OrNull(r.upper_bound) + "}";
}

// The budgets but the target, which an instance's bound may set.
std::string BudgetsText(const RunRecord& r) {
  return "{\"stagnation\":" + OrNull(r.budgets.stagnation) +
         ",\"max_evaluations\":" + OrNull(r.budgets.max_evaluations) +
         ",\"time_limit\":" + (r.budgets.time_limit ? nlohmann::json(*r.budgets.time_limit).dump() : "null") +
         "}";
}

[[noreturn]] void Refuse(const RunRecord& first, const RunRecord& other, const std::string& what) {
  throw RecordError("the records " + first.source + " and " + other.source +
                    " cannot stand together as one experiment: " + what);
}

}  // namespace

// The maps hold pointers into records, which stays unchanged during the call. For each name the
// first record met is the one that later records are compared with, so a message names that first
// record and the one that differs.
void CheckRunsStandTogether(const std::vector<RunRecord>& records) {
  std::map<std::tuple<std::string, std::string, std::int64_t>, const RunRecord*> runs;
  std::map<std::string, const RunRecord*> instances, setups;
  std::map<std::pair<std::string, std::string>, const RunRecord*> setups_on_instance;
  for (const RunRecord& record : records) {
    // emplace leaves an existing entry alone, so when the run is already there, run still points
    // to its earlier record, which the message needs.
    const auto [run, fresh] = runs.emplace(std::tuple(record.instance, record.setup, record.seed), &record);
    if (!fresh)
      throw RecordError("the run " + PrintableExcerpt(record.instance) + " / " +
                        PrintableExcerpt(record.setup) + " / seed " + std::to_string(record.seed) +
                        " is recorded twice: " + run->second->source + " and " + record.source);
    // Gives the first record of this instance, or this very record when the name is new; it then
    // agrees with itself and passes the comparisons.
    const RunRecord& instance = *instances.emplace(record.instance, &record).first->second;
    // A merged CSV holds no problem data to compare.
    if (!instance.instance_sha256.empty() && !record.instance_sha256.empty() &&
        instance.instance_sha256 != record.instance_sha256)
      Refuse(instance, record,
             "the instance " + PrintableExcerpt(record.instance) + " has other problem data in them");
    if (BoundsText(instance) != BoundsText(record))
      Refuse(instance, record,
             "the instance " + PrintableExcerpt(record.instance) + " has the bounds " + BoundsText(instance) +
                 " in the one and " + BoundsText(record) + " in the other");
    // Parameters and budgets other than the target are held to be the setup's own, so they are
    // compared across all instances.
    const RunRecord& setup = *setups.emplace(record.setup, &record).first->second;
    if (setup.parameters != record.parameters)
      Refuse(setup, record, "the setup " + PrintableExcerpt(record.setup) + " has other parameters in them");
    if (BudgetsText(setup) != BudgetsText(record))
      Refuse(setup, record,
             "the setup " + PrintableExcerpt(record.setup) + " ran under the budgets " + BudgetsText(setup) +
                 " in the one and " + BudgetsText(record) + " in the other");
    // The target is compared per instance and setup, as one setup may run to different targets on
    // different instances.
    const RunRecord& on_instance =
        *setups_on_instance.emplace(std::pair(record.instance, record.setup), &record).first->second;
    if (on_instance.budgets.target != record.budgets.target)
      Refuse(on_instance, record,
             "the setup " + PrintableExcerpt(record.setup) + " ran on " + PrintableExcerpt(record.instance) +
                 " to the target " + OrNull(on_instance.budgets.target) + " in the one and " +
                 OrNull(record.budgets.target) + " in the other");
  }
}

// Works in two sortings: one replays the runs in the order the experiments made them, to learn
// when each name and seed was first seen; the other orders by those first sights. The records stay
// where they are in the vector; only index and experiment change.
void NumberAsOneExperiment(std::vector<RunRecord>& records) {
  // The experiments by their earliest start (a record without one starts
  // last); those begun in the same second (starts are told to the second)
  // by their least index, since a later command records the runs the
  // earlier lacked, which it numbers after the runs they share; then by id.
  std::map<std::string, std::pair<std::string, std::int64_t>> begun;
  for (const RunRecord& record : records) {
    // "~" sorts after digits and letters, which puts a record without a start behind those that
    // have one.
    const std::pair<std::string, std::int64_t> start(record.started.empty() ? "~" : record.started,
                                                     record.index);
    const auto [at, fresh] = begun.emplace(record.experiment, start);
    // Pairs compare by start and then by index, so what remains is the least index among the
    // records of the earliest start.
    if (!fresh) at->second = std::min(at->second, start);
  }
  if (begun.size() < 2) return;
  std::vector<std::string> experiments;
  for (const auto& [experiment, start] : begun) experiments.push_back(experiment);
  // The map yields the ids in ascending order and the sort is stable, so experiments equal in
  // start and index stay ordered by id.
  std::stable_sort(experiments.begin(), experiments.end(),
                   [&](const std::string& a, const std::string& b) { return begun[a] < begun[b]; });
  std::string joined;
  for (const std::string& experiment : experiments) joined += (joined.empty() ? "" : "+") + experiment;

  // The runs as the experiments made them, the first experiment's first;
  // each instance, setup and seed gets its place on first sight.
  std::map<std::string, std::size_t> rank_of;
  for (std::size_t e = 0; e < experiments.size(); ++e) rank_of[experiments[e]] = e;
  std::vector<std::size_t> made(records.size());
  std::iota(made.begin(), made.end(), 0);
  std::stable_sort(made.begin(), made.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(rank_of[records[a].experiment], records[a].index) <
           std::pair(rank_of[records[b].experiment], records[b].index);
  });
  std::map<std::string, std::size_t> instance_place, setup_place;
  std::map<std::int64_t, std::size_t> seed_place;
  // A place is the number of names seen before, and emplace ignores a name it already has. If the
  // first experiment ran setups x and y with seeds 1 and 2, and a later one added seed 3, then
  // seed 3 gets place 2 and the runs become x1, x2, x3, y1, y2, y3; y1 moves from index 2 to 3.
  for (const std::size_t r : made) {
    instance_place.emplace(records[r].instance, instance_place.size());
    setup_place.emplace(records[r].setup, setup_place.size());
    seed_place.emplace(records[r].seed, seed_place.size());
  }
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  const auto key = [&](std::size_t r) {
    return std::tuple(instance_place[records[r].instance], setup_place[records[r].setup],
                      seed_place[records[r].seed]);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  // Written only now, because the sorting of made reads the old index and experiment.
  for (std::size_t place = 0; place < order.size(); ++place) {
    records[order[place]].index = std::int64_t(place);
    records[order[place]].experiment = joined;
  }
}

void NumberRecordsAsMerged(std::vector<RunRecord>& records) {
  std::set<std::string_view> experiments;
  for (const RunRecord& record : records) experiments.insert(record.experiment);
  if (experiments.size() < 2) return;
  // Must come first: the numbering takes each record as a different run and would give two records
  // of one run separate places.
  CheckRunsStandTogether(records);
  NumberAsOneExperiment(records);
}

// Duplicates are appended to what the caller's vector holds already. Indexes 2, 0, 2 give the
// order 1, 0 and the duplicate pair (0, 2).
std::vector<std::size_t> MergedOrder(const std::vector<RunRecord>& records,
                                     std::vector<std::pair<std::size_t, std::size_t>>& duplicates) {
  std::map<std::int64_t, std::size_t> runs;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto [at, added] = runs.try_emplace(records[i].index, i);
    if (!added) duplicates.emplace_back(at->second, i);
  }
  // The map is sorted by index, so walking it gives merge's order; gaps in the numbers do no harm.
  std::vector<std::size_t> order;
  order.reserve(runs.size());
  for (const auto& [index, at] : runs) order.push_back(at);
  return order;
}
