// Records written beside the worker pool, each whole or not at all and on
// the disk, with its folder entry, before it counts as written. A sync
// waits for the disk, so a few threads write while the thread that hands
// out the runs goes on, and each writes the records waiting as one group:
// the group's files are written and synced, renamed into place, and their
// folders synced.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How a group reaches the disk.
enum class GroupSync {
  // A sync of each file system the group's files are on, after the files
  // are written and again after they are renamed: two journal commits and
  // two cache flushes per group, where a sync of each file makes one each.
  FileSystems,
  // A sync of each file, then of each folder.
  EachFile,
};
// FileSystems where the system reports a failed write-back to it, else
// EachFile.
GroupSync BestGroupSync();

class RecordWriter {
 public:
  RecordWriter(int threads, GroupSync sync);
  // Waits for the groups under way; the records not begun are dropped.
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // The record at path, whose folder exists: `text` makes it on a writer
  // thread and is destroyed there once the record is on the disk or has
  // failed; then, when written, `written` runs in the thread that calls
  // TakeWritten or Finish.
  void Add(std::string path, std::function<std::string()> text, std::function<void()> written);
  // Runs `written` of each record written since the last call, in the order
  // they were written; then raises the OutputError of the first record that
  // failed since the last call (its text names the file and the reason).
  void TakeWritten();
  // Waits for every record added, then TakeWritten.
  void Finish();

 private:
  struct Record {
    std::string path;
    std::function<std::string()> text;
    std::function<void()> written;
  };
  void Work();

  const GroupSync sync_;
  std::mutex mutex_;
  std::condition_variable added_, finished_;
  std::deque<Record> waiting_;
  std::vector<std::function<void()>> written_;  // written, not yet taken
  std::exception_ptr failure_;                  // not yet raised
  int under_way_ = 0;                           // records taken by a writer thread
  bool ending_ = false;
  std::vector<std::thread> threads_;
};
