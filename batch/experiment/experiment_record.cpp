#include "batch/experiment/experiment_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>

#include "ga_loop/random_source.h"
#include "library/gap.h"
#include "library/schedule_export.h"
#include "platform/conversions.h"
#include "platform/output_files.h"
#include "platform/printable.h"
#include "records/csv_text.h"
#include "records/record_folder.h"
#include "records/whole_file.h"

// A record's stop reasons are the engine's, in its order.
static_assert(kStopReasons.size() == std::size_t(StopReason::Time) + 1);

// A record's parameters are the rows of the parameter table, each under its
// option's name without the "--".
static_assert([] {
  if (kParameterNames.size() != kParameterRows.size()) return false;
  for (std::size_t i = 0; i < kParameterRows.size(); ++i)
    if (std::string_view(kParameterRows[i].option).substr(2) != kParameterNames[i]) return false;
  return true;
}());

namespace {

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Makes the folder of a run's record and those above it, once per folder
// and process. A link at the place of the setup's folder or the instance's
// is refused, as every reader refuses it, whether or not it leads anywhere.
void MakeFolders(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> made;
  const std::lock_guard lock(mutex);
  if (made.count(folder)) return;
  for (const std::string& below : {Folder(folder), folder}) {
    struct stat info {};
    if (lstat(below.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
      throw RecordError(LinkInRecordsFolder(below));
  }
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

// A 32-bit float as the number with the fewest digits that gives it back.
double ShortestFloat(double value) { return ParseNumber(ShortestFloatText(float(value))).value_or(value); }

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
  return RecordPath(plan.experiment.out_dir, plan.instances[slot.instance].name,
                    SetupNameOf(plan, slot.setup), slot.seed);
}

RunRecord ExpectedRecord(const ExperimentPlan& plan, const RunSlot& slot) {
  const InstanceIdentity& instance = plan.instances[slot.instance];
  const ParameterTexts setup = SetupOf(plan.experiment, slot);
  const Budgets rules = RulesFor(plan, slot.instance);
  RunRecord record;
  record.corvane_version = CORVANE_VERSION;
  record.experiment = plan.hash;
  record.index = slot.index;
  record.instance = instance.name;
  record.instance_sha256 = instance.sha256;
  record.jobs = instance.jobs;
  record.machines = instance.machines;
  record.lower_bound = instance.bounds.lower;
  record.upper_bound = instance.bounds.upper;
  record.closed = instance.bounds.closed;
  record.bounds_source = instance.bounds.source;
  record.lower_bound_date = instance.bounds.lower_date;
  record.upper_bound_date = instance.bounds.upper_date;
  record.trivial_lower_bound = instance.bounds.trivial_lower;
  record.instance_format = instance.format;
  record.setup = SetupName(setup);
  for (int option = 0; option < kSetupOptionCount; ++option)
    record.parameters[option] = ParameterText(setup, SetupOption(option));
  record.budgets.target = rules.target;
  record.budgets.stagnation = rules.stagnation;
  record.budgets.max_evaluations = rules.max_evaluations;
  record.budgets.time_limit = rules.time_limit;
  record.seed = slot.seed;
  record.host = HostName();
  record.cpu = CpuName();
  return record;
}

std::string DoneRecord(const ExperimentPlan& plan, const RunSlot& slot, const RunResult& run,
                       const std::string& started) {
  const ProblemBounds& bounds = plan.instances[slot.instance].bounds;
  RunRecord record = ExpectedRecord(plan, slot);
  const std::int64_t population = StrToInt(record.parameters[kPopulationOption]);
  record.started = started;
  record.done = true;
  record.best = run.best;
  record.generation = run.generation;
  record.evaluations = population * (run.generation + 1);
  record.ms = run.watch.best_ms;
  record.generations_run = run.watch.generations_run;
  record.evaluations_run = population * run.watch.generations_run;
  record.stop_reason = kStopReasons[std::size_t(run.watch.stop_reason)];
  if (bounds.upper) record.gap = GapPercent(run.best, *bounds.upper);
  if (bounds.GapToTrivialLowerBound())
    record.gap_to_trivial_lower_bound = GapPercent(run.best, *bounds.trivial_lower);
  if (plan.experiment.record_trace) {
    record.has_trace = true;
    for (const GenerationPoint& point : run.trace) {
      record.trace_best.push_back(point.best);
      record.trace_average.push_back(ShortestFloat(point.average));
    }
  }
  return RunRecordText(record, ScheduleJsonText(run.schedule));
}

std::string FailedRecord(const ExperimentPlan& plan, const RunSlot& slot, const std::string& started,
                         const std::string& error) {
  RunRecord record = ExpectedRecord(plan, slot);
  record.started = started;
  // Whatever the failure said, the record stays a record's length.
  record.error = PrintableExcerpt(error);
  return RunRecordText(record, "");
}

std::optional<int> RunIndexOf(const ExperimentPlan& plan, const RunRecord& record) {
  const Experiment& e = plan.experiment;
  const auto instance = std::find_if(plan.instances.begin(), plan.instances.end(),
                                     [&](const InstanceIdentity& i) { return i.name == record.instance; });
  const std::optional<std::int64_t> setup = SetupIndexOf(e.lists, record.parameters);
  const std::int64_t repeat = (record.seed - e.first_seed + kSeedCount) % kSeedCount;
  if (instance == plan.instances.end() || !setup || repeat >= e.runs) return std::nullopt;
  const std::int64_t index = ((instance - plan.instances.begin()) * plan.setups + *setup) * e.runs + repeat;
  if (!RecordDifference(record, ExpectedRecord(plan, SlotAt(e, int(index)))).empty()) return std::nullopt;
  return int(index);
}

RecordState ExistingRecord(const ExperimentPlan& plan, const RunSlot& slot) {
  const std::string path = RecordPath(plan, slot);
  RecordReading reading;
  reading.problems = &plan.problems;
  const std::optional<RunRecord> record = ReadRunRecordFileIfThere(path, reading);
  if (!record) return RecordState::None;
  auto refuse = [&](const std::string& difference) {
    throw RecordMismatch(PrintablePath(path) + " is not a record of this experiment's run " +
                         std::to_string(slot.index) + " (" + difference +
                         "); write this experiment to another folder");
  };
  const std::string difference = RecordDifference(*record, ExpectedRecord(plan, slot));
  if (!difference.empty()) refuse(difference);
  if (!record->done) return RecordState::Failed;
  // Whether runs record traces is no part of the hash; a complete run's
  // record holds one exactly when they do.
  if (record->has_trace != plan.experiment.record_trace)
    refuse(record->has_trace ? "a \"trace\", and the runs record none"
                             : "no \"trace\", and the runs record one");
  return RecordState::Done;
}

void MakeRecordFolder(const std::string& record_path) { MakeFolders(Folder(record_path)); }

void WriteRunRecord(const std::string& path, const std::string& record) {
  MakeFolders(Folder(path));
  WriteOutputFile(path, record, AtPath::Replace);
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

// The process a claim text names, as "process PID on HOST", quoted in part
// when long.
std::string HolderOf(const std::string& claim) {
  std::istringstream lines(claim);
  std::string host, pid;
  std::getline(lines, host);
  std::getline(lines, pid);
  return "process " + PrintableExcerpt(pid) + " on " + PrintableExcerpt(host);
}

// The most a claim holds: its host, its process and its start.
constexpr std::size_t kLongestClaim = 4096;

// The claim at path read without following a link there: a link at a
// claim's place is refused as one at a record's, and anything else that is
// not a file is refused too, neither read nor waited for.
WholeFile ReadClaim(const std::string& path) {
  WholeFile file = ReadFileAtName(path, kLongestClaim);
  if (file.error == ELOOP) throw RecordError(LinkInRecordsFolder(path));
  if (file.error == EINVAL) throw RecordError(PrintablePath(path) + ": cannot be read (not a regular file)");
  return file;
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
  if (linked || SameFileAtNames(own, path)) return std::unique_ptr<RunClaim>(new RunClaim(path, own));
  if (error == EEXIST) return nullptr;
  throw OutputError("cannot claim " + record_path + ": " + std::strerror(error));
}

RunClaim::~RunClaim() {
  // Only while the name is this process's link: a claim moved aside by
  // mistake (ClaimHolder) and not put back may be another's by now.
  if (SameFileAtNames(path_, own_)) unlink(path_.c_str());
  if (given_up_) given_up_();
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
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string path = entry->path().string();
    if (entry->path().filename().string().rfind(own_prefix, 0) != 0) continue;
    const WholeFile file = ReadFileAtName(path, kLongestClaim);
    if (!file.error && ClaimOfEndedProcess(file.text)) unlink(path.c_str());
  }
}

std::string ClaimHolder(const std::string& record_path) {
  const std::string path = ClaimPath(record_path);
  const WholeFile file = ReadClaim(path);
  if (file.error == ENOENT) return "";
  // A claim that is there holds the run, whether or not it can be read.
  if (file.error)
    return "a process (its claim " + PrintablePath(path) + " cannot be read: " + std::strerror(file.error) +
           ")";
  const std::string& claim = file.text;
  std::string holder = HolderOf(claim);
  if (!ClaimOfEndedProcess(claim)) return holder;
  // Left by a process of this host that has ended. Moved aside first, so
  // that of two processes that find it only one removes it; a claim made
  // meanwhile, moved by mistake, is put back.
  const std::string aside = path + ".stale" + std::to_string(getpid());
  if (rename(path.c_str(), aside.c_str()) != 0) return errno == ENOENT ? ClaimHolder(record_path) : holder;
  const WholeFile moved = ReadClaim(aside);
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
