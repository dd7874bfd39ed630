#include "batch/experiment/record_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "batch/posix/signal_watch.h"
#include "platform/output_files.h"
#include "platform/printable.h"

namespace {

// The most records a thread takes as one group.
constexpr std::size_t kLargestGroup = 256;

// One record of a group on its way: the file it is written into beside its
// path (removed on an ending signal, or when the record fails), and the
// first error met (0 while there is none).
struct Pending {
  std::optional<TemporaryFile> file;
  int error = 0;
  int Descriptor() const { return file->Descriptor(); }
};

// Syncs, once each, the file systems that hold the group's files still
// without an error: the data and the metadata of every file written there,
// folder entries included, reach the disk. A file system's failure is the
// error of each of its files.
void SyncFileSystems(std::vector<Pending>& pending) {
  std::map<dev_t, std::vector<Pending*>> by_file_system;
  for (Pending& record : pending) {
    if (record.error != 0) continue;
    struct stat status {};
    if (fstat(record.Descriptor(), &status) != 0)
      record.error = errno;
    else
      by_file_system[status.st_dev].push_back(&record);
  }
  for (const auto& [device, records] : by_file_system) {
    if (syncfs(records.front()->Descriptor()) == 0) continue;
    const int error = errno;
    for (Pending* record : records) record->error = error;
  }
}

// Syncs each file still without an error. The data of every file is sent
// to the disk before the first sync waits, so that the syncs after the first
// find their files' journal commit made.
void SyncEachFile(std::vector<Pending>& pending) {
  for (Pending& record : pending)
    if (record.error == 0) sync_file_range(record.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
  for (Pending& record : pending)
    if (record.error == 0 && fsync(record.Descriptor()) != 0) record.error = errno;
}

// Syncs, once each, the folders of the records renamed into place.
void SyncEachFolder(const std::vector<std::string>& paths, std::vector<Pending>& pending) {
  std::map<std::string, int> folders;  // and the error syncing each
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (pending[i].error == 0) folders[FolderOf(paths[i])] = 0;
  for (auto& [folder, error] : folders) error = SyncFolder(folder);
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (pending[i].error == 0) pending[i].error = folders[FolderOf(paths[i])];
}

// Writes the records whole, each in a file beside its path renamed over it
// once its data is on the disk, and then syncs their folder entries.
void WriteGroup(const std::vector<std::string>& paths, const std::vector<std::string>& texts, GroupSync sync,
                std::vector<Pending>& pending) {
  const std::size_t n = paths.size();
  for (std::size_t i = 0; i < n; ++i) {
    Pending& record = pending[i];
    record.file.emplace(paths[i]);
    record.error = record.file->Error();
    if (record.error == 0) record.error = WriteAllTo(record.Descriptor(), texts[i]);
  }
  sync == GroupSync::FileSystems ? SyncFileSystems(pending) : SyncEachFile(pending);
  for (Pending& record : pending)
    if (record.error == 0) record.error = record.file->RenameOverTarget();  // it is the record now
  sync == GroupSync::FileSystems ? SyncFileSystems(pending) : SyncEachFolder(paths, pending);
  // Each file that is not its record goes when its entry does.
  for (Pending& record : pending)
    if (const int unclosed = record.file->Close(); record.error == 0) record.error = unclosed;
}

}  // namespace

GroupSync BestGroupSync() {
  // Linux reports a failed write-back to syncfs from 5.8 on; before, the
  // sync of each file and folder is the one that tells.
  utsname system{};
  int major = 0, minor = 0;
  if (uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2)
    return GroupSync::EachFile;
  return major > 5 || (major == 5 && minor >= 8) ? GroupSync::FileSystems : GroupSync::EachFile;
}

RecordWriter::RecordWriter(int threads, GroupSync sync) : sync_(sync) {
  for (int t = 0; t < threads; ++t) threads_.push_back(ThreadWithSignalsBlocked([this] { Work(); }));
}

RecordWriter::~RecordWriter() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    waiting_.clear();
  }
  added_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void RecordWriter::Add(std::string path, std::function<std::string()> text, std::function<void()> written) {
  bool first = false;  // of the records waiting
  {
    const std::lock_guard lock(mutex_);
    first = waiting_.empty();
    waiting_.push_back({std::move(path), std::move(text), std::move(written)});
  }
  // Records added after the first wait for the thread woken for it, or for
  // the next that finishes its group: a wake-up per group, not per record.
  if (first) added_.notify_one();
}

void RecordWriter::TakeWritten() {
  std::vector<std::function<void()>> written;
  std::exception_ptr failure;
  {
    const std::lock_guard lock(mutex_);
    written.swap(written_);
    failure = std::exchange(failure_, nullptr);
  }
  for (const std::function<void()>& done : written) done();
  if (failure) std::rethrow_exception(failure);
}

void RecordWriter::Finish() {
  {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return waiting_.empty() && under_way_ == 0; });
  }
  TakeWritten();
}

void RecordWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    added_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    std::vector<Record> group;
    while (!waiting_.empty() && group.size() < kLargestGroup) {
      group.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
    under_way_ += int(group.size());
    lock.unlock();

    std::vector<Pending> pending(group.size());
    bool made = false;  // every text made, so the group written
    std::exception_ptr failure;
    // A failure to make a text (memory that runs out among them) is the
    // group's, raised in the thread that takes the records.
    try {
      std::vector<std::string> paths, texts;
      for (Record& record : group) {
        paths.push_back(record.path);
        texts.push_back(record.text());
      }
      WriteGroup(paths, texts, sync_, pending);
      made = true;
      for (std::size_t i = 0; i < group.size() && !failure; ++i)
        if (pending[i].error != 0)
          failure = std::make_exception_ptr(OutputError("cannot write " + PrintablePath(paths[i]) + ": " +
                                                        std::strerror(pending[i].error)));
    } catch (...) {
      failure = std::current_exception();
    }
    // What the records hold (their runs' claims) is given up before they count.
    for (Record& record : group) record.text = nullptr;

    lock.lock();
    under_way_ -= int(group.size());
    if (failure && !failure_) failure_ = failure;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (made && pending[i].error == 0) written_.push_back(std::move(group[i].written));
    finished_.notify_all();
  }
}
