#include "batch/experiment_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "batch/whole_file.h"
#include "library/gap.h"
#include "library/schedule_export.h"
#include "platform/conversions.h"
#include "platform/output_files.h"

namespace {

using Json = nlohmann::ordered_json;

template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Makes the folder and those above it; once per folder and process.
void MakeFolders(const std::string& folder) {
  static std::set<std::string> made;
  if (made.count(folder)) return;
  MakeOutputFolder(folder);
  made.insert(folder);
}

std::string ClaimPath(const std::string& record_path) {
  return record_path.substr(0, record_path.size() - 5) + ".claim";
}

// What tells this process from any other that ever ran on this host: the
// boot and the start of the process, in clock ticks since the boot.
std::string ProcessStart(pid_t pid) {
  // A process that has ended has no stat to read, and so no start.
  const WholeFile stat_file = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat = stat_file.error ? "" : stat_file.text;
  // The 22nd field; the second, the command's name in parentheses, may hold blanks.
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const WholeFile boot_file = ReadWholeFile("/proc/sys/kernel/random/boot_id");
  std::string boot = boot_file.error ? "" : boot_file.text;
  while (!boot.empty() && boot.back() == '\n') boot.pop_back();
  return boot + "/" + field;
}

const std::string& OwnStart() {
  static const std::string start = ProcessStart(getpid());
  return start;
}

// The parts of a record that say which run it is.
Json Identity(const ExperimentPlan& plan, const RunSlot& slot) {
  const InstanceIdentity& instance = plan.instances[slot.instance];
  const ParameterTexts& setup = plan.experiment.setups[slot.setup];
  const Budgets rules = RulesFor(plan, slot.instance);
  Json record;
  record["format"] = "corvane-run/1";
  record["corvane_version"] = CORVANE_VERSION;
  record["experiment"] = plan.hash;
  record["index"] = slot.index;
  record["instance"] = {{"name", instance.name},
                        {"sha256", instance.sha256},
                        {"jobs", instance.jobs},
                        {"machines", instance.machines},
                        {"lower_bound", OrNull(instance.bounds.lower)},
                        {"upper_bound", OrNull(instance.bounds.upper)},
                        {"closed", OrNull(instance.bounds.closed)}};
  if (!instance.format.empty()) record["instance"]["format"] = instance.format;
  record["setup"] = {{"name", plan.setup_names[slot.setup]},
                     {"population", setup.Population},
                     {"generations", setup.Generations},
                     {"crossover", setup.Crossover},
                     {"mutation", setup.Mutation},
                     {"elite", setup.Elite},
                     {"selection", kSelectionNames[setup.Selection]},
                     {"tournament", setup.Tournament}};
  record["budgets"] = {{"target", OrNull(rules.target)},
                       {"stagnation", OrNull(rules.stagnation)},
                       {"max_evaluations", OrNull(rules.max_evaluations)},
                       {"time_limit", OrNull(rules.time_limit)}};
  record["seed"] = slot.seed;
  record["host"] = HostName();
  record["cpu"] = CpuName();
  return record;
}

// A 32-bit float as the number with the fewest digits that gives it back.
double ShortestFloat(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, float(value)).ptr;
  double shortest = 0;
  std::from_chars(text, end, shortest);
  return shortest;
}

}  // namespace

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

const std::string& HostName() {
  static const std::string name = [] {
    char text[256] = {};
    gethostname(text, sizeof text - 1);
    return std::string(text);
  }();
  return name;
}

const std::string& CpuName() {
  static const std::string name = [] {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("model name", 0) != 0) continue;
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
    return std::string("unknown");
  }();
  return name;
}

std::string RecordPath(const ExperimentPlan& plan, const RunSlot& slot) {
  return plan.experiment.out_dir + "/" + FolderName(plan.instances[slot.instance].name) + "/" +
         plan.setup_names[slot.setup] + "/s" + std::to_string(slot.seed) + ".json";
}

Json DoneRecord(const ExperimentPlan& plan, const RunSlot& slot, const RunResult& run,
                const std::string& started) {
  const std::optional<std::int32_t> upper = plan.instances[slot.instance].bounds.upper;
  const std::int64_t population = StrToInt(plan.experiment.setups[slot.setup].Population);
  Json record = Identity(plan, slot);
  record["started"] = started;
  record["status"] = "done";
  record["best"] = run.best;
  record["generation"] = run.generation;
  record["evaluations"] = population * (run.generation + 1);
  record["ms"] = run.watch.best_ms;
  record["generations_run"] = run.watch.generations_run;
  record["evaluations_run"] = population * run.watch.generations_run;
  record["stop_reason"] = StopReasonName(run.watch.stop_reason);
  record["gap"] = upper ? Json(GapPercent(run.best, *upper)) : Json();
  record["schedule"] = ScheduleJson(run.schedule);
  if (plan.experiment.record_trace) {
    Json& trace = record["trace"];
    trace["best"] = Json::array();
    trace["average"] = Json::array();
    for (const GenerationPoint& point : run.trace) {
      trace["best"].push_back(point.best);
      trace["average"].push_back(ShortestFloat(point.average));
    }
  }
  return record;
}

Json FailedRecord(const ExperimentPlan& plan, const RunSlot& slot, const std::string& started,
                  const std::string& error) {
  Json record = Identity(plan, slot);
  record["started"] = started;
  record["status"] = "failed";
  record["error"] = error;
  return record;
}

Json::parser_callback_t SkipRecordBulk(bool* has_trace) {
  return [has_trace](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth != 1 || event != Json::parse_event_t::key) return true;
    if (has_trace && parsed == "trace") *has_trace = true;
    return parsed != "schedule" && parsed != "trace";
  };
}

RecordState ExistingRecord(const ExperimentPlan& plan, const RunSlot& slot) {
  const std::string path = RecordPath(plan, slot);
  const WholeFile file = ReadWholeFile(path);
  if (file.error == ENOENT) return RecordState::None;
  if (file.error) throw RecordMismatch("cannot read " + path + ": " + std::strerror(file.error));
  // What identifies the run, without its schedule and trace.
  bool trace = false;
  const Json record = Json::parse(file.text, SkipRecordBulk(&trace), false);
  const Json expected = Identity(plan, slot);
  auto differs = [&](const char* key) -> std::string {
    if (!record.is_object()) return "not a JSON object";
    if (!record.contains(key)) return std::string("no \"") + key + "\"";
    const Json& have = record[key];
    const Json& want = expected[key];
    if (key == std::string("instance")) {
      if (have.value("sha256", "") != want["sha256"]) return "other problem data";
      return "";
    }
    return have == want ? "" : std::string("\"") + key + "\" is " + have.dump() + ", not " + want.dump();
  };
  auto refuse = [&](const std::string& difference) {
    throw RecordMismatch(path + " is not a record of this experiment's run " + std::to_string(slot.index) +
                         " (" + difference + "); write this experiment to another folder");
  };
  // The budgets as the run applied them: "ub" made the instance's bound.
  for (const char* key : {"format", "experiment", "index", "seed", "instance", "setup", "budgets"}) {
    const std::string difference = differs(key);
    if (!difference.empty()) refuse(difference);
  }
  const std::string status = record.value("status", "");
  if (status != "done") return RecordState::Failed;
  // Whether runs record traces is no part of the hash; a complete run's
  // record holds one exactly when they do.
  if (trace != plan.experiment.record_trace)
    refuse(trace ? "a \"trace\", and the runs record none" : "no \"trace\", and the runs record one");
  return RecordState::Done;
}

void WriteRunRecord(const std::string& path, const Json& record) {
  MakeFolders(Folder(path));
  WriteOutputFile(path, record.dump() + "\n", AtPath::Replace);
}

namespace {

// The file this process links as each of its claims in a folder, written
// once: its host, its number and its start. Removed when the process ends.
class OwnClaims {
 public:
  ~OwnClaims() {
    for (const auto& [folder, path] : files_) unlink(path.c_str());
  }
  const std::string& In(const std::string& folder) {
    const auto known = files_.find(folder);
    if (known != files_.end()) return known->second;
    const std::string path = folder + "/.claim-" + HostName() + "-" + std::to_string(getpid());
    // Made new: a link planted at the name is refused, not followed.
    WriteOutputFile(path, HostName() + '\n' + std::to_string(getpid()) + '\n' + OwnStart() + '\n',
                    AtPath::Refuse);
    return files_[folder] = path;
  }

 private:
  std::map<std::string, std::string> files_;
};

bool SameFile(const std::string& a, const std::string& b) {
  struct stat one {
  }, other{};
  return stat(a.c_str(), &one) == 0 && stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

// The process a claim text names, as "process PID on HOST".
std::string HolderOf(const std::string& claim) {
  std::istringstream lines(claim);
  std::string host, pid;
  std::getline(lines, host);
  std::getline(lines, pid);
  return "process " + pid + " on " + host;
}

}  // namespace

std::unique_ptr<RunClaim> RunClaim::Take(const std::string& folder, const std::string& record_path) {
  static OwnClaims own_claims;
  const std::string path = ClaimPath(record_path);
  MakeFolders(Folder(path));
  // The claim is this process's own file, linked to the claim's name: the
  // link is made only if no claim is there, also over NFS, and a claim is
  // never seen half written. NFS may answer a link it made as failed; the
  // file at the name then tells.
  const std::string& own = own_claims.In(folder);
  const bool linked = link(own.c_str(), path.c_str()) == 0;
  const int error = errno;
  if (linked || SameFile(own, path)) return std::unique_ptr<RunClaim>(new RunClaim(path, own));
  if (error == EEXIST) return nullptr;
  throw OutputError("cannot claim " + record_path + ": " + std::strerror(error));
}

RunClaim::~RunClaim() {
  // Only while the name is this process's link: a claim moved aside by
  // mistake (ClaimHolder) and not put back may be another's by now.
  if (SameFile(path_, own_)) unlink(path_.c_str());
}

// Whether the claim text names a process of this host that has ended.
bool ClaimOfEndedProcess(const std::string& claim) {
  std::istringstream lines(claim);
  std::string host, pid, start;
  std::getline(lines, host);
  std::getline(lines, pid);
  // A claim being written, seen before its last line is complete, is its
  // process's.
  if (!std::getline(lines, start) || lines.eof()) return false;
  int number = 0;
  std::from_chars(pid.data(), pid.data() + pid.size(), number);
  return host == HostName() && number > 0 && ProcessStart(number) != start;
}

void RemoveEndedClaimFiles(const std::string& folder) {
  std::error_code error;
  const std::string own_prefix = ".claim-" + HostName() + "-";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string path = entry.path().string();
    if (entry.path().filename().string().rfind(own_prefix, 0) != 0) continue;
    const WholeFile file = ReadWholeFile(path);
    if (!file.error && ClaimOfEndedProcess(file.text)) unlink(path.c_str());
  }
}

std::string ClaimHolder(const std::string& record_path) {
  const std::string path = ClaimPath(record_path);
  const WholeFile file = ReadWholeFile(path);
  if (file.error == ENOENT) return "";
  // A claim that is there holds the run, whether or not it can be read.
  if (file.error)
    return "a process (its claim " + path + " cannot be read: " + std::strerror(file.error) + ")";
  const std::string& claim = file.text;
  std::string holder = HolderOf(claim);
  if (!ClaimOfEndedProcess(claim)) return holder;
  // Left by a process of this host that has ended. Moved aside first, so
  // that of two processes that find it only one removes it; a claim made
  // meanwhile, moved by mistake, is put back.
  const std::string aside = path + ".stale" + std::to_string(getpid());
  if (rename(path.c_str(), aside.c_str()) != 0) return errno == ENOENT ? ClaimHolder(record_path) : holder;
  const WholeFile moved = ReadWholeFile(aside);
  if (!moved.error && moved.text == claim) {
    unlink(aside.c_str());
    return "";
  }
  // A claim that cannot be put back is still its process's: the run is
  // not free.
  const bool put_back = link(aside.c_str(), path.c_str()) == 0;
  unlink(aside.c_str());
  return put_back ? ClaimHolder(record_path) : HolderOf(moved.text);
}
