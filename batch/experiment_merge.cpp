/*
 * Gathers run records from folders into one CSV table and, on request, a JSON array. MergeRecords
 * lists the files, has them parsed on several threads, then groups the results by experiment and
 * run index in the calling thread. A file refused while reading raises before any row or JSON is
 * put out. The JSON goes to the stream record by record, while the table is built in memory and
 * written last. Duplicates, failed runs and runs without a record are told on the error stream and
 * counted in the report.
 */
#include "batch/experiment_merge.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "analysis/text_format.h"
#include "batch/experiment_record.h"
#include "batch/whole_file.h"
#include "platform/output_files.h"

// The entries of columns in AddRow follow this order; a change to one needs the same change in the
// other, or values land under the wrong heading.
const char* const kMergedColumns =
    "instance,setup,population,generations,crossover,mutation,elite,selection,tournament,seed,best,"
    "generation,evaluations,stop_reason,gap,host,started,ms,generations_run,evaluations_run,lower_bound,"
    "upper_bound,status,index,experiment";

namespace {

using Json = nlohmann::ordered_json;

std::string ReadWhole(const std::string& path) {
  WholeFile file = ReadWholeFile(path);
  if (file.error) throw MergeInputError("cannot read " + path + ": " + std::strerror(file.error));
  // A member of a local is not moved on return by itself; without the move the whole text would be
  // copied.
  return std::move(file.text);
}

// Every s*.json below the folders, each folder's in path order, each file
// once (a folder given twice, or one inside another, adds nothing).
std::vector<std::string> RecordFiles(const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  // Device and inode identify a file whatever path led to it, so hard links and symbolic links to
  // one file count once too.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::string& folder : folders) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, error), end;
    if (error) throw MergeInputError("cannot read " + folder + ": " + error.message());
    std::vector<std::string> found;
    for (; walk != end; walk.increment(error)) {
      if (error) throw MergeInputError("cannot read below " + folder + ": " + error.message());
      const std::string name = walk->path().filename().string();
      // The length test asks for at least one character between the "s" and ".json": "s1.json" has
      // 7 and passes, "s.json" has 6 and does not.
      if (name.size() > 6 && name.front() == 's' && name.ends_with(".json") && walk->is_regular_file())
        found.push_back(walk->path().string());
    }
    // A directory is walked in no set order. Sorting makes it repeatable which of two records of a
    // run is met first, and so kept. The order is that of text: s10.json comes before s2.json.
    std::sort(found.begin(), found.end());
    for (std::string& file : found) {
      struct stat info {};
      if (stat(file.c_str(), &info) != 0)
        throw MergeInputError("cannot read " + file + ": " + std::strerror(errno));
      if (seen.insert({info.st_dev, info.st_ino}).second) files.push_back(std::move(file));
    }
  }
  return files;
}

// A field of a row: a string quoted when it must be, a number as its
// record writes it, nothing for null or a missing key.
void AddField(std::string& row, const Json* value) {
  if (!value || value->is_null()) return;
  if (!value->is_string()) {
    row += value->dump();
    return;
  }
  row += CsvField(value->get_ref<const std::string&>());
}

// Looks a key up without touching the object: operator[] on a const object must not be given a key
// that is missing.
const Json* Field(const Json& object, const char* key) {
  const auto at = object.find(key);
  return at == object.end() ? nullptr : &*at;
}

// Needs a record whose "instance" and "setup" are there, which ReadRecord checks first. A key that
// is missing, such as "best" in a failed run's record, leaves its field empty, but its comma is
// still written, so the columns stay aligned.
void AddRow(std::string& table, const Json& record) {
  const Json& instance = record["instance"];
  const Json& setup = record["setup"];
  const std::pair<const Json*, const char*> columns[] = {{&instance, "name"},
                                                         {&setup, "name"},
                                                         {&setup, "population"},
                                                         {&setup, "generations"},
                                                         {&setup, "crossover"},
                                                         {&setup, "mutation"},
                                                         {&setup, "elite"},
                                                         {&setup, "selection"},
                                                         {&setup, "tournament"},
                                                         {&record, "seed"},
                                                         {&record, "best"},
                                                         {&record, "generation"},
                                                         {&record, "evaluations"},
                                                         {&record, "stop_reason"},
                                                         {&record, "gap"},
                                                         {&record, "host"},
                                                         {&record, "started"},
                                                         {&record, "ms"},
                                                         {&record, "generations_run"},
                                                         {&record, "evaluations_run"},
                                                         {&instance, "lower_bound"},
                                                         {&instance, "upper_bound"},
                                                         {&record, "status"},
                                                         {&record, "index"},
                                                         {&record, "experiment"}};
  bool first = true;
  for (const auto& [object, key] : columns) {
    if (!first) table += ',';
    first = false;
    AddField(table, Field(*object, key));
  }
  table += '\n';
}

// What the merge keeps of a record: its identity, its row, and its text
// when the JSON is wanted.
struct Record {
  std::string path;
  std::string experiment;
  std::int64_t index = 0;
  // False for any status other than "done".
  bool done = false;
  std::string error;  // of a failed run
  std::string row;
  std::string text;  // the record as written, for the JSON
};

// The record, with what identifies it checked; the schedule and the trace
// are read only when the JSON is wanted.
Record ReadRecord(const std::string& path, bool whole) {
  std::string text = ReadWhole(path);
  // With exceptions off, text that is not JSON gives a discarded value, which is no object and so
  // is refused below with the path in the message.
  const Json json = Json::parse(text, whole ? nullptr : SkipRecordBulk(), false);
  // The order matters: each Field test guards the operator[] after it, and the object test comes
  // before them all.
  const bool identified = json.is_object() && json.value("format", "") == "corvane-run/1" &&
                          Field(json, "experiment") && json["experiment"].is_string() &&
                          Field(json, "index") && json["index"].is_number_integer() &&
                          Field(json, "instance") && json["instance"].is_object() && Field(json, "setup") &&
                          json["setup"].is_object() && Field(json, "status") && json["status"].is_string();
  if (!identified) throw MergeInputError(path + " is not a run record (format \"corvane-run/1\")");
  Record record{
      path, json["experiment"], json["index"], json["status"] == "done", json.value("error", ""), {}, {}};
  AddRow(record.row, json);
  // The line end after the record goes, so that the comma MergeRecords puts between records
  // follows the closing brace directly.
  if (whole) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    record.text = std::move(text);
  }
  return record;
}

// The records of the files, read on several threads, in the files' order.
// The first file that is not a record is the one refused.
std::vector<Record> ReadRecords(const std::vector<std::string>& files, bool whole) {
  std::vector<Record> records(files.size());
  std::vector<std::exception_ptr> errors(files.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      try {
        records[i] = ReadRecord(files[i], whole);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // calling thread. The other files are still read.
        errors[i] = std::current_exception();
      }
    }
  };
  // The calling thread works too, hence one less: 16 cores give 8 readers, 7 of them started here.
  // An unknown core count is reported as 0 and becomes 1, so no thread is started.
  std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1);
  for (std::thread& thread : threads) thread = std::thread(work);
  work();
  for (std::thread& thread : threads) thread.join();
  // Going by file order, not by time of failure, makes the error raised the same however the
  // threads ran.
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return records;
}

// The index must be one of the plan's runs, from 0 to below RunCount, as in the loop that calls
// this.
std::string RunName(const ExperimentPlan& plan, int index) {
  const RunSlot slot = SlotAt(plan.experiment, index);
  return "run " + std::to_string(index) + " (" + plan.instances[slot.instance].name + ", " +
         plan.setup_names[slot.setup] + ", seed " + std::to_string(slot.seed) + ")";
}

}  // namespace

MergeReport MergeRecords(const MergeRequest& request, std::ostream& out, std::ostream& err) {
  // An unwritable table is told before any record is read or any JSON written.
  if (!request.csv_file.empty()) CheckOutputFile(request.csv_file);
  MergeReport report;
  // The experiments in the order their first record was met, each run once.
  std::vector<std::string> experiments;
  // The inner map puts an experiment's rows in index order, whatever order the files came in. The
  // outer one sorts by hash, so the vector above keeps the order of first meeting.
  std::map<std::string, std::map<std::int64_t, Record>> runs;
  for (Record& record : ReadRecords(RecordFiles(request.folders), request.json)) {
    if (request.expected && record.experiment != request.expected->hash) {
      ++report.foreign;
      continue;
    }
    auto& of_experiment = runs[record.experiment];
    // Has to come before the insertion, while an empty map still means a new experiment.
    if (of_experiment.empty()) experiments.push_back(record.experiment);
    // When the index is taken, try_emplace leaves its argument unmoved, so record.path can still
    // be named below. The record read first stays, whatever the status of either.
    const auto [at, added] = of_experiment.try_emplace(record.index, std::move(record));
    if (!added) {
      ++report.duplicates;
      err << "corvane-batch: merge: run " << at->first << " of experiment " << at->second.experiment
          << " is there twice: " << at->second.path << " and " << record.path << '\n';
    }
  }
  if (report.foreign)
    err << "corvane-batch: merge: " << report.foreign << " records of other experiments left out\n";

  std::string table = std::string(kMergedColumns) + "\n";
  bool first_json = true;
  // The separator is written before each record, so none trails the last; with no records the
  // output is "[", a line end and "]", still a valid array.
  if (request.json) out << '[';
  for (const std::string& experiment : experiments) {
    for (const auto& [index, record] : runs[experiment]) {
      table += record.row;
      ++report.rows;
      // A failed run keeps its row in the table; it is counted and told besides.
      if (!record.done) {
        ++report.failed;
        err << "corvane-batch: merge: run " << index << " failed: " << record.error << " (" << record.path
            << ")\n";
      }
      if (request.json) {
        out << (first_json ? "\n" : ",\n") << record.text;
        first_json = false;
      }
    }
  }
  if (request.json) out << "\n]\n";

  if (request.expected) {
    // When no record matched, this makes an empty map, and every run of the experiment counts as
    // unrecorded.
    const auto& recorded = runs[request.expected->hash];
    const int count = RunCount(request.expected->experiment);
    constexpr int kNamed = 20;
    int unrecorded = 0;
    for (int index = 0; index < count; ++index) {
      if (recorded.count(index)) continue;
      // Counts past the limit but names the first 20: with 25 unrecorded, 20 are named and the
      // line after the loop tells of 5 more.
      if (unrecorded++ < kNamed)
        err << "corvane-batch: merge: " << RunName(*request.expected, index) << " has no record\n";
    }
    if (unrecorded > kNamed)
      err << "corvane-batch: merge: and " << unrecorded - kNamed << " more runs without a record\n";
    // A failed run, told above, is missing from the experiment's results too.
    report.missing = unrecorded + report.failed;
  }
  if (!request.csv_file.empty()) {
    out.flush();  // the JSON first, where the table goes to the same file
    WriteOutputFile(request.csv_file, table);
  }
  return report;
}
