/*
 * Turns run records into text files in IOHprofiler's format and writes them under an output
 * folder. RunExport loads the records and refuses input that cannot be exported before it touches
 * the output; it then gets the complete texts from IohprofilerFiles and writes them one by one.
 * IohprofilerFiles groups the done runs by setup and instance, and for each pair that has runs
 * builds one meta-data text and one raw-data text, the latter by joining RawData of its runs.
 */
#include "analysis/iohprofiler_export.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "analysis/record_loader.h"
#include "analysis/setup_labels.h"
#include "platform/exit_status.h"
#include "platform/number_text.h"
#include "platform/output_files.h"
#include "records/csv_text.h"
#include "records/record_folder.h"

namespace {

constexpr const char* kPrefix = "corvane-batch export: ";

// A text as a value of the meta-data's first line, between single quotes,
// or as its comment: no quote to end it, no line break or control to split
// the line.
std::string Quotable(const std::string& text) {
  std::string kept;
  // Replaces character by character, so the length stays the same: "a'b" becomes "a_b". The cast
  // matters where char is signed: a UTF-8 byte from 0x80 up would be negative there, count as
  // below 0x20 and turn into an underscore.
  for (const char c : text) kept += (c == '\'' || c == '"' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
  return kept;
}

std::string Count(std::size_t count, const std::string& thing) {
  return CountText(std::int64_t(count), thing, thing + "s");
}

// A run's raw data: the separation line, then the lines where the best so
// far improves and the line of its last evaluation.
std::string RawData(const RunRecord& run) {
  // The trace must hold at least one generation, as the closing line reads its last entry. With a
  // population of 10, the trace 50, 50, 47, 48 and 40 evaluations run, the lines are "10 50 50 50
  // 50", "30 47 47 47 47" and the closing "40 48 47 48 47".
  std::string block =
      "\"function evaluation\" \"current f(x)\" \"best-so-far f(x)\" \"current af(x)+b\" \"best af(x)+b\"\n";
  const auto line = [&](std::int64_t evaluations, std::int64_t current, std::int64_t best) {
    const std::string c = std::to_string(current), b = std::to_string(best);
    block += std::to_string(evaluations) + ' ' + c + ' ' + b + ' ' + c + ' ' + b + '\n';
  };
  const std::int64_t population = run.Population();
  std::int64_t best = 0, last = 0;
  for (std::size_t g = 0; g < run.trace_best.size(); ++g) {
    // The first generation gets a line whatever its value, since best holds no makespan yet; after
    // it an equal makespan is no improvement and is skipped.
    if (g > 0 && run.trace_best[g] >= best) continue;
    best = run.trace_best[g];
    last = population * std::int64_t(g + 1);
    line(last, run.trace_best[g], best);
  }
  // When the last improvement came at the run's last evaluation, its line already closes the
  // block, and a second one would repeat it.
  if (last != run.evaluations_run) line(run.evaluations_run, run.trace_best.back(), best);
  return block;
}

}  // namespace

// Collects setups and instances in order of first appearance among the done records, so the
// numbering follows the order of the records passed in. The caller must leave out done runs
// without a trace, because RawData reads the last trace entry.
std::vector<std::pair<std::string, std::string>> IohprofilerFiles(const std::vector<RunRecord>& records) {
  std::vector<std::string> instances, setups;
  std::map<std::pair<std::string, std::string>, std::vector<const RunRecord*>> runs;
  std::vector<SetupParameters> parameters;
  for (const RunRecord& record : records) {
    if (!record.done) continue;
    if (std::find(instances.begin(), instances.end(), record.instance) == instances.end())
      instances.push_back(record.instance);
    if (std::find(setups.begin(), setups.end(), record.setup) == setups.end()) {
      setups.push_back(record.setup);
      // Appended together with setups, so that labels[s] below belongs to setups[s].
      parameters.emplace_back(record.setup, record.parameters);
    }
    // Holds pointers into the caller's records, which stay unchanged while the map is in use.
    runs[{record.setup, record.instance}].push_back(&record);
  }
  const std::vector<std::string> labels = SetupLabels(parameters);
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t s = 0; s < setups.size(); ++s) {
    const std::string folder = FolderName(setups[s]);
    for (std::size_t i = 0; i < instances.size(); ++i) {
      const auto of = runs.find({setups[s], instances[i]});
      // A setup without a done run on this instance gets no files for it. The number still comes
      // from the instance's place in the whole list, so instance 3 is f3 under every setup, even
      // one that lacks f2.
      if (of == runs.end()) continue;
      const std::vector<const RunRecord*>& done = of->second;
      const RunRecord& first = *done.front();
      const std::string id = std::to_string(i + 1);
      const std::int64_t dimension = first.jobs * first.machines;
      const std::string data =
          "data_f" + id + "/IOHprofiler_f" + id + "_DIM" + std::to_string(dimension) + ".dat";
      std::string seeds, results, raw;
      // Seeds, results and raw blocks grow in the same pass: the n-th seed, the n-th "1:" entry
      // and the n-th raw block describe the same run.
      for (const RunRecord* run : done) {
        seeds += (seeds.empty() ? "" : ", ") + std::to_string(run->seed);
        results += ", 1:" + std::to_string(run->evaluations_run) + "|" + std::to_string(run->best);
        raw += RawData(*run);
      }
      // The three lines of the block end at the line breaks inside this expression: names and
      // values, the "%" comment, then the data path with the results. The path is relative to the
      // setup's folder, where the .info file lies, and so does not name that folder.
      const std::string info =
          "suite = 'Corvane', funcId = " + id + ", funcName = '" + Quotable(instances[i]) +
          "', DIM = " + std::to_string(dimension) + ", maximization = 'F', algId = '" + Quotable(labels[s]) +
          "', algInfo = '" + Quotable(setups[s]) + "'\n% Corvane experiment " + Quotable(first.experiment) +
          ": the makespan of " + Quotable(instances[i]) + " (" + std::to_string(first.jobs) + " jobs x " +
          std::to_string(first.machines) + " machines), minimised; an evaluation is one schedule decoded; " +
          Count(done.size(), "run") + ", seeds " + seeds + "\n" + data + results + "\n";
      files.emplace_back(folder + "/IOHprofiler_f" + id + "_" + FolderName(instances[i]) + ".info", info);
      files.emplace_back(folder + "/" + data, raw);
    }
  }
  return files;
}

// Everything that can be refused is checked before the first write, so the refused status means
// that no output file was touched.
int RunExport(const ExportRequest& request, std::ostream& out, std::ostream& err) {
  if (request.format != "iohprofiler") {
    err << kPrefix << "--format must be iohprofiler, not \"" << request.format << "\"\n";
    return kRefused;
  }
  std::vector<RunRecord> records;
  try {
    records = LoadRunRecords(request.input, request.select,
                             request.grown_folder ? Experiments::Grown : Experiments::One, request.problems);
  } catch (const RecordError& e) {
    err << kPrefix << e.what() << '\n';
    return kRefused;
  }
  std::size_t failed = 0, untraced = 0;
  const RunRecord* first_untraced = nullptr;
  for (const RunRecord& record : records) {
    if (!record.done) {
      ++failed;
    } else if (record.trace_best.empty()) {
      // The old value of the counter is 0 just once, which keeps the first run without a trace as
      // the example for the message.
      if (!untraced++) first_untraced = &record;
    }
  }
  // One done run without a trace refuses the whole export rather than being dropped from it.
  // Failed runs are not counted here, so their missing traces do no harm.
  if (untraced) {
    err << kPrefix << untraced << " of " << Count(records.size() - failed, "run")
        << (untraced == 1 ? " carries no trace of its" : " carry no trace of their") << " generations (e.g. "
        << first_untraced->source
        << "); IOHprofiler's format needs each run's progress: record the runs with --record-trace (a merged "
           "CSV never holds traces)\n";
    return kRefused;
  }
  // Also true for an empty list of records, so past this point there is at least one done run.
  if (failed == records.size()) {
    err << kPrefix << "every run failed: nothing to export\n";
    return kRefused;
  }
  // All texts are built in memory before the first file is opened.
  const std::vector<std::pair<std::string, std::string>> files = IohprofilerFiles(records);
  try {
    namespace fs = std::filesystem;
    for (const auto& [path, text] : files) {
      const fs::path file = fs::path(request.out_dir) / path;
      // Made per file because the raw data lies one folder deeper than its .info file. When a
      // write fails, the files written before it stay in place.
      MakeOutputFolder(file.parent_path().string());
      WriteOutputFile(file.string(), text, AtPath::Replace);
    }
  } catch (const OutputError& e) {
    err << kPrefix << e.what() << '\n';
    return kOutputFailed;
  }
  // Failed runs beside done ones are a note on err, not an error: the status is still kDone.
  if (failed)
    err << kPrefix << Count(failed, "failed run") << " left out: " << (failed == 1 ? "it has" : "they have")
        << " no result\n";
  // Counts with the same rule as IohprofilerFiles, done runs alone, so the totals match the files
  // written.
  std::vector<std::string> instances, setups;
  for (const RunRecord& record : records) {
    if (!record.done) continue;
    if (std::find(instances.begin(), instances.end(), record.instance) == instances.end())
      instances.push_back(record.instance);
    if (std::find(setups.begin(), setups.end(), record.setup) == setups.end()) setups.push_back(record.setup);
  }
  out << "export of " << Count(records.size() - failed, "run") << " (" << Count(instances.size(), "instance")
      << ", " << Count(setups.size(), "setup") << ") in IOHprofiler's format: " << request.out_dir << '\n';
  return kDone;
}
