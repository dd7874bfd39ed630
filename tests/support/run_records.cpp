/*
 * Makes up run records from short run descriptions, so that tests have files and a CSV to read
 * without running the algorithm. The JSON record is the centre: it derives counts, gaps and a
 * schedule from the description, the folder writer stores one such record per run, and the CSV is
 * built from the same records, so both forms agree on the values they share. A run's place in the
 * vector becomes its index in both. The text file helpers at the end read and write bytes
 * unchanged.
 */
#include "support/run_records.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "records/record_folder.h"

namespace {

// A trace, when there is one, decides the count: {60, 58, 55} means 3 generations, whatever
// generations_run says.
int GenerationsRun(const TestRun& run) {
  return run.trace.empty() ? run.generations_run : int(run.trace.size());
}
// The population is kept as text, as the setup records it; std::stoi throws if it does not start
// with a number.
int Population(const TestRun& run) { return std::stoi(run.population); }
// In percent of the upper bound: a best of 58 against 55 gives 3 / 55 * 100, about 5.45. Without
// an upper bound there is no gap.
std::optional<double> Gap(const TestRun& run) {
  if (!run.upper_bound) return std::nullopt;
  return double(run.best - *run.upper_bound) / *run.upper_bound * 100;
}

}  // namespace

// Both counts must be at least 1, as they are divided by. Ten jobs on 5 machines with makespan 100
// give 2 slots per operation, 10 slots in all, each 10 long. Job 7's operation 1 then takes slot 1
// * 2 + 7 / 5 = 3, from 30 to 40 on machine 3, just after job 2 on that machine in slot 2.
nlohmann::json ScheduleOf(int jobs, int machines, int makespan) {
  // With more jobs than machines, a slot of jobs j, j + machines, ... on
  // one machine: the slot is shared out among them.
  const int per_machine = (jobs + machines - 1) / machines;
  // Operation k of each job falls into the k-th group of per_machine slots, so a job's operations
  // follow one another without overlap.
  const int slots = machines * per_machine;
  // Rounded down: 55 over 6 slots gives 9, and the last slot runs from 45 to 55 instead of 54.
  // With a makespan below the number of slots, all slots but the last have length 0.
  const int length = makespan / slots;
  nlohmann::json schedule = nlohmann::json::array();
  for (int job = 0; job < jobs; ++job)
    for (int operation = 0; operation < machines; ++operation) {
      const int slot = operation * per_machine + job / machines;
      const int start = slot * length;
      const int end = slot == slots - 1 ? makespan : start + length;
      schedule.push_back({{"job", job},
                          {"operation", operation},
                          {"machine", (job + operation) % machines},
                          {"start", start},
                          {"end", end}});
    }
  return schedule;
}

// The generation is taken as given and not checked against the trace, so a test that needs the two
// to agree must set both.
nlohmann::json RecordOf(const TestRun& run, int index) {
  using nlohmann::json;
  // An empty optional becomes an explicit null, so the key is still present. For "closed" below,
  // the lower bound is tested first because two empty optionals compare equal, and a problem
  // without bounds would count as closed.
  const auto nullable = [](const auto& value) { return value ? json(*value) : json(nullptr); };
  json record = {
      {"format", "corvane-run/1"},
      {"corvane_version", "1.10"},
      {"experiment", run.experiment},
      {"index", index},
      {"instance",
       {{"name", run.instance},
        {"sha256", std::string(64, 'a')},
        {"jobs", run.jobs},
        {"machines", run.machines},
        {"lower_bound", nullable(run.lower_bound)},
        {"upper_bound", nullable(run.upper_bound)},
        {"closed", run.lower_bound && run.lower_bound == run.upper_bound}}},
      {"setup",
       {{"name", run.setup},
        {"population", run.population},
        {"generations", run.generations},
        {"crossover", "0.6"},
        {"mutation", "0.02"},
        {"elite", "0.03"},
        {"selection", run.selection},
        {"tournament", run.tournament}}},
      {"budgets",
       {{"target", nullptr}, {"stagnation", nullptr}, {"max_evaluations", nullptr}, {"time_limit", nullptr}}},
      {"seed", run.seed},
      {"host", "testhost"},
      {"cpu", "test cpu"},
      {"started", "2026-01-01T00:00:00Z"},
  };
  // Unlike the two bounds, these keys are left out altogether when they have no value.
  nlohmann::json& instance = record["instance"];
  for (const auto& [key, value] : {std::pair{"bounds_source", run.bounds_source},
                                   {"lower_bound_date", run.lower_bound_date},
                                   {"upper_bound_date", run.upper_bound_date}})
    if (!value.empty()) instance[key] = value;
  if (run.trivial_lower_bound) instance["trivial_lower_bound"] = *run.trivial_lower_bound;
  // A failed run's record ends here, without best, gap, schedule or trace; the CSV relies on this
  // for its empty fields.
  if (run.failed) {
    record["status"] = "failed";
    record["error"] = "the worker was killed";
    return record;
  }
  record["status"] = "done";
  record["best"] = run.best;
  record["generation"] = run.generation;
  // Generation 0 counts as a full evaluation of the population, hence the + 1: population 10 with
  // the best at generation 4 gives 50 evaluations.
  record["evaluations"] = Population(run) * (run.generation + 1);
  record["ms"] = 1.5 * (run.generation + 1);
  record["generations_run"] = GenerationsRun(run);
  record["evaluations_run"] = Population(run) * GenerationsRun(run);
  record["stop_reason"] = run.stop_reason;
  record["gap"] = nullable(Gap(run));
  if (run.trivial_lower_bound)
    record["gap_to_trivial_lower_bound"] =
        double(run.best - *run.trivial_lower_bound) / *run.trivial_lower_bound * 100;
  // The run's last generation's best schedule.
  record["schedule"] = ScheduleOf(run.jobs, run.machines, run.trace.empty() ? run.best : run.trace.back());
  if (!run.trace.empty()) {
    // Made-up averages, a quarter above the best: 60 gives 75.
    std::vector<double> average;
    for (int best : run.trace) average.push_back(best * 1.25);
    record["trace"] = {{"best", run.trace}, {"average", average}};
  }
  return record;
}

void WriteRecords(const std::string& folder, const std::vector<TestRun>& runs) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TestRun& run = runs[i];
    // The path depends on instance, setup and seed only, so of two runs that share all three the
    // later one's file replaces the earlier one's.
    const std::string path = RecordPath(folder, run.instance, run.setup, run.seed);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteTextFile(path, RecordOf(run, int(i)).dump(1));
  }
}

std::string MergedCsvOf(const std::vector<TestRun>& runs) {
  std::ostringstream csv;
  csv << "instance,setup,population,generations,crossover,mutation,elite,selection,tournament,seed,best,"
         "generation,evaluations,stop_reason,gap,host,started,ms,generations_run,evaluations_run,lower_bound,"
         "upper_bound,status,index,experiment\n";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Kept const, so operator[] must not be used with a missing key; result() asks contains()
    // first and gives an empty field for what a failed run lacks.
    const nlohmann::json r = RecordOf(runs[i], int(i));
    // Texts with a comma or quote in quotes, quotes doubled.
    const auto field = [&](const nlohmann::json& value) -> std::string {
      if (value.is_null()) return "";
      // Numbers are written as JSON prints them, so a gap of zero appears as 0.0.
      if (!value.is_string()) return value.dump();
      std::string text = value.get<std::string>();
      if (text.find_first_of(",\"") == std::string::npos) return text;
      std::string quoted = "\"";
      // The text a"b becomes "a""b".
      for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      return quoted + "\"";
    };
    const auto result = [&](const char* key) { return r.contains(key) ? field(r[key]) : ""; };
    const nlohmann::json& setup = r["setup"];
    csv << field(r["instance"]["name"]) << ',' << field(setup["name"]) << ',' << field(setup["population"])
        << ',' << field(setup["generations"]) << ',' << field(setup["crossover"]) << ','
        << field(setup["mutation"]) << ',' << field(setup["elite"]) << ',' << field(setup["selection"]) << ','
        << field(setup["tournament"]) << ',' << field(r["seed"]) << ',' << result("best") << ','
        << result("generation") << ',' << result("evaluations") << ',' << result("stop_reason") << ','
        << result("gap") << ",testhost," << field(r["started"]) << ',' << result("ms") << ','
        << result("generations_run") << ',' << result("evaluations_run") << ','
        << field(r["instance"]["lower_bound"]) << ',' << field(r["instance"]["upper_bound"]) << ','
        << field(r["status"]) << ',' << i << ',' << field(r["experiment"]) << '\n';
  }
  return csv.str();
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // The folder must exist already, as a stream creates none; a file that cannot be opened leaves
  // the stream failed and leads to the exception.
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
