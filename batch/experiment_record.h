// One self-contained record per run of an experiment,
// DIR/<instance>/<setup>/s<seed>.json (format "corvane-run/1"), the check a
// resumed experiment makes of the records already there, and the claims that
// keep two workers sharing DIR from making the same run.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/experiment.h"

// "YYYY-MM-DDTHH:MM:SSZ", now.
std::string UtcNow();
// The machine's name and its processor's, as records give them.
const std::string& HostName();
const std::string& CpuName();

std::string RecordPath(const ExperimentPlan& plan, const RunSlot& slot);
// The record of a run made, which started at `started` (UTC); it holds the
// trace when the experiment records traces.
nlohmann::ordered_json DoneRecord(const ExperimentPlan& plan, const RunSlot& slot, const RunResult& run,
                                  const std::string& started);
nlohmann::ordered_json FailedRecord(const ExperimentPlan& plan, const RunSlot& slot,
                                    const std::string& started, const std::string& error);

// A parser callback (nlohmann::json::parse) that leaves out a record's
// bulk, its schedule and its trace; *has_trace, when given, is set once the
// record holds a trace.
nlohmann::ordered_json::parser_callback_t SkipRecordBulk(bool* has_trace = nullptr);

// A record in DIR that belongs to another run or experiment than the one
// at its path; the text names the file and what differs.
class RecordMismatch : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class RecordState { None, Done, Failed };
// The record at the run's path. Raises RecordMismatch for a file there that
// cannot be read or is not this run's record: of another experiment, run, instance data,
// setup or budgets, or, complete, with a trace when the experiment records
// none or without one when it does.
RecordState ExistingRecord(const ExperimentPlan& plan, const RunSlot& slot);

// Writes the record whole or not at all, making its folders. Raises
// OutputError naming the file and the reason.
void WriteRunRecord(const std::string& path, const nlohmann::ordered_json& record);

// A run claimed by this process: the file s<seed>.claim beside the record,
// made exclusively as a hard link to this process's own file in the
// experiment's folder (.claim-<host>-<pid>, which NFS keeps exclusive too),
// holding the host, the process and its start. The claim is given up when
// the object goes, after the record has been written.
class RunClaim {
 public:
  // The claim, or null when another process holds the run. Raises
  // OutputError when the claim cannot be made for another reason.
  static std::unique_ptr<RunClaim> Take(const std::string& folder, const std::string& record_path);
  ~RunClaim();
  RunClaim(const RunClaim&) = delete;
  RunClaim& operator=(const RunClaim&) = delete;

 private:
  RunClaim(std::string path, std::string own) : path_(std::move(path)), own_(std::move(own)) {}
  std::string path_;
  std::string own_;  // the file linked as the claim
};

// Removes the files of their own that processes of this host left in the
// experiment's folder when they were killed (their claims go as
// ClaimHolder finds them).
void RemoveEndedClaimFiles(const std::string& folder);

// Who holds the claim of a run: empty when nobody does. A claim made on
// this host by a process that has ended is removed first (it was left by a
// run that was killed), so that the run can be made again.
std::string ClaimHolder(const std::string& record_path);
