// The worker's wire message: a run the way a worker process reports it to
// its parent on its standard output (not the JSON run record of
// records/run_record.h): a header line, the log's lines, then a line per
// generation when kept, then a line per operation of the best schedule when
// kept.
#pragma once

#include <cstddef>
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
