// The records an experiment writes of its runs (records/: the format and the
// folder), the check a resumed experiment makes of the records already
// there, and the claims that keep two workers sharing DIR from making the
// same run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/experiment/experiment.h"
#include "batch/runs/batch_run.h"
#include "records/run_record.h"

// "YYYY-MM-DDTHH:MM:SSZ", now.
std::string UtcNow();
// The machine's name and its processor's, as records give them.
const std::string& HostName();
const std::string& CpuName();

// The run's record file, DIR/<instance>/<setup>/s<seed>.json.
std::string RecordPath(const ExperimentPlan& plan, const RunSlot& slot);
// What the record of the run says of which run it is and how it is made:
// everything but its outcome, its host and its start.
RunRecord ExpectedRecord(const ExperimentPlan& plan, const RunSlot& slot);
// The text of the record of a run made, which started at `started` (UTC); it
// holds the trace when the experiment records traces.
std::string DoneRecord(const ExperimentPlan& plan, const RunSlot& slot, const RunResult& run,
                       const std::string& started);
std::string FailedRecord(const ExperimentPlan& plan, const RunSlot& slot, const std::string& started,
                         const std::string& error);

// A record in DIR at the place of a run it was not made as; the text names
// the file and what differs.
class RecordMismatch : public RecordError {
  using RecordError::RecordError;
};

// The index in the plan of the run the record is of: the run at its
// instance, setup and seed, made the same way (RecordDifference). None for a
// record of a run the plan does not have, or made otherwise.
std::optional<int> RunIndexOf(const ExperimentPlan& plan, const RunRecord& record);

enum class RecordState { None, Done, Failed };
// The record at the run's path, read with every check of the record format
// (RecordError). Raises RecordMismatch for a record there of the same run
// made otherwise: from other instance data, setup, bounds or budgets, or,
// complete, with a trace when the experiment records none or without one
// when it does. The experiment it was made for and its index there do not
// matter: a run is the same in any experiment that asks for it.
RecordState ExistingRecord(const ExperimentPlan& plan, const RunSlot& slot);

// Makes the folder of the record and those above it. Raises OutputError.
void MakeRecordFolder(const std::string& record_path);

// Writes the record's text whole or not at all, making its folders. Raises
// OutputError naming the file and the reason.
void WriteRunRecord(const std::string& path, const std::string& record);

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

  // Calls given_up once the claim has been given up.
  void WhenGivenUp(std::function<void()> given_up) { given_up_ = std::move(given_up); }

 private:
  RunClaim(std::string path, std::string own) : path_(std::move(path)), own_(std::move(own)) {}
  std::string path_;
  std::string own_;  // the file linked as the claim
  std::function<void()> given_up_;
};

// Removes the files of their own that processes of this host left in the
// experiment's folder when they were killed (their claims go as
// ClaimHolder finds them).
void RemoveEndedClaimFiles(const std::string& folder);

// Who holds the claim of a run: empty when nobody does. A claim made on
// this host by a process that has ended is removed first (it was left by a
// run that was killed), so that the run can be made again.
std::string ClaimHolder(const std::string& record_path);
