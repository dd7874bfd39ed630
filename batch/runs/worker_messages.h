// The worker's wire message: a run the way a worker process reports it to
// its parent on its standard output (not the JSON run record of
// records/run_record.h): a header line, the log's lines, then a line per
// generation when kept, then a line per operation of the best schedule when
// kept.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/runs/batch_run.h"

void WriteWorkerMessage(std::ostream& out, const RunResult& run);

// Bytes that are not worker messages.
class WorkerStreamError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads worker messages from bytes as they arrive, in pieces of any size, in time
// linear in their size.
class WorkerMessageReader {
 public:
  // Takes the next bytes and appends the runs they complete to done.
  // Raises WorkerStreamError.
  void Take(const char* data, std::size_t size, std::vector<RunResult>& done);

 private:
  void TakeLine(const std::string& text, std::size_t begin, std::size_t end, std::vector<RunResult>& done);

  std::string pending_;      // bytes after the last complete line
  std::size_t scanned_ = 0;  // of them, those known to hold no line end
  bool in_record_ = false;
  RunResult run_;                                                 // the message being read
  std::size_t log_lines_ = 0, generations_ = 0, operations_ = 0;  // announced by its header
};

// How a worker is told to work: the variable set in its environment when
// it is started. Its value: the parent's process id, whether records carry
// every generation and the best schedule, and the problem's name, as
// "1234 1 0 ft10".
inline constexpr const char* kWorkerVariable = "CORVANE_BATCH_WORKER";

struct WorkerSetup {
  pid_t parent = 0;
  bool keep_generations = false;
  bool keep_schedules = false;
  std::string problem_name;  // what chart files are named after
};

// When this process is a worker, ties it to its parent (it is ended when
// the parent ends, even by SIGKILL) and says how to work; run first thing.
std::optional<WorkerSetup> TakeWorkerSetup();
std::string WorkerSetupText(const WorkerSetup& setup);
