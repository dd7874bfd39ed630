#include "platform/output_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "platform/printable.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw OutputError("cannot write " + PrintablePath(path) + ": " + std::strerror(error), error);
}

// The names of this process's temporary files, read by the signal handler
// without a lock: blocks of entries that are never freed, each entry owned
// in turn by a writer or by the handler through its state.
enum EntryState : int {
  kFree,
  kClaimed,    // a writer is filling it in
  kListed,     // name, owner and thread set; the writer is making the file or has just made it
  kMade,       // the file is made (or its making failed)
  kAbandoned,  // the handler had begun when the writer looked: no file made
  kTaken,      // the handler removes it
};

struct Entry {
  std::atomic<int> state{kFree};
  std::atomic<pid_t> owner{0};   // the process: a child forked meanwhile leaves its parent's alone
  std::atomic<pid_t> thread{0};  // the writer's thread
  char* name = nullptr;
};

struct Block {
  Entry entries[64];
  Block* next = nullptr;
};

std::atomic<Block*> blocks{nullptr};
std::atomic<bool> ending{false};

Entry* ClaimEntry() {
  for (;;) {
    for (Block* block = blocks.load(); block; block = block->next)
      for (Entry& entry : block->entries) {
        int free = kFree;
        if (entry.state.load(std::memory_order_relaxed) == kFree &&
            entry.state.compare_exchange_strong(free, kClaimed))
          return &entry;
      }
    Block* block = new Block;
    block->next = blocks.load();
    while (!blocks.compare_exchange_weak(block->next, block)) {
    }
  }
}

// Gives the entry up, unless the handler has taken it.
void Unlist(Entry* entry) {
  int made = kMade;
  if (!entry->state.compare_exchange_strong(made, kClaimed)) return;
  std::free(entry->name);
  entry->name = nullptr;
  entry->state.store(kFree);
}

// What the handler calls before it ends the process, or null.
std::atomic<void (*)()> also_on_signals{nullptr};

// The signal handler: only atomics, unlink, what also_on_signals does, and
// raise.
void RemoveListedAndEnd(int signal) {
  ending.store(true);
  const pid_t self = getpid(), thread = gettid();
  for (Block* block = blocks.load(); block; block = block->next)
    for (Entry& entry : block->entries)
      for (int state = entry.state.load();; state = entry.state.load()) {
        // A file another thread is making now is waited for; one this
        // thread was making is made already or never will be.
        if (state == kListed && entry.thread != thread) continue;
        if ((state != kListed && state != kMade) || entry.owner != self) break;
        if (entry.state.compare_exchange_strong(state, kTaken)) {
          unlink(entry.name);
          break;
        }
      }
  if (void (*also)() = also_on_signals.load()) also();
  // The handler was reset on entry: the signal ends the process on return.
  raise(signal);
}

// The host as file names may hold it.
const std::string& HostToken() {
  static const std::string token = [] {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string kept;
    for (const char c : std::string(host).substr(0, 64)) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '-' || c == '_';
      kept += plain ? c : '_';
    }
    return kept.empty() ? std::string("host") : kept;
  }();
  return token;
}

std::string TemporarySuffix() { return ".tmp-" + HostToken() + "-"; }

// The process a temporary file's name is of, when it is of this host: the
// name ends in .tmp-<host>-<pid>-<n>.
std::optional<pid_t> TemporaryOwner(std::string_view name) {
  const auto digits_before = [&](char separator) -> std::optional<long long> {
    const std::size_t at = name.rfind(separator);
    if (at == std::string_view::npos || at + 1 == name.size() || name.size() - at > 12) return std::nullopt;
    long long value = 0;
    for (const char c : name.substr(at + 1)) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    name = name.substr(0, at);
    return value;
  };
  if (!digits_before('-')) return std::nullopt;
  const std::optional<long long> pid = digits_before('-');
  const std::string suffix = TemporarySuffix();
  if (!pid || *pid <= 0 || *pid > INT_MAX || !(std::string(name) + "-").ends_with(suffix))
    return std::nullopt;
  return pid_t(*pid);
}

// Removes, once per folder and process, the temporary files there of this
// host's processes that have ended.
void RemoveStaleTemporaryFiles(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    const std::lock_guard lock(mutex);
    if (!cleaned.insert(folder).second) return;
  }
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = readdir(listing)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry->d_name);
    if (owner && *owner != getpid() && kill(*owner, 0) != 0 && errno == ESRCH)
      unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

// The name of a new temporary file beside target: its own name shortened
// where the whole would be longer than a name may be.
std::string TemporaryName(const std::string& target, unsigned long long number) {
  const std::string suffix = TemporarySuffix() + std::to_string(getpid()) + "-" + std::to_string(number);
  const std::size_t slash = target.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target.substr(start);
  if (name.size() + suffix.size() > NAME_MAX)
    name.resize(NAME_MAX > suffix.size() ? NAME_MAX - suffix.size() : 0);
  return target.substr(0, start) + name + suffix;
}

std::atomic<unsigned long long> temporary_count{0};

// A new file beside target, its name taken by no other file or link; its
// entry listed while the file is made, and after when it is.
int MakeTemporary(const std::string& target, std::string& name, Entry*& listed) {
  RemoveStaleTemporaryFiles(FolderOf(target));
  for (int attempt = 0;; ++attempt) {
    name = TemporaryName(target, temporary_count++);
    Entry* entry = ClaimEntry();
    entry->name = strdup(name.c_str());
    if (!entry->name) {
      entry->state.store(kFree);
      errno = ENOMEM;
      return -1;
    }
    entry->owner = getpid();
    entry->thread = gettid();
    entry->state.store(kListed);
    if (ending.load()) {
      // The handler is removing the files and ends the process on return.
      entry->state.store(kAbandoned);
      for (;;) pause();
    }
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int error = errno;
    entry->state.store(kMade);
    if (fd < 0) Unlist(entry);
    listed = fd < 0 ? nullptr : entry;
    if (fd >= 0 || error != EEXIST || attempt == 100) {
      errno = error;
      return fd;
    }
  }
}

// Where the file at path really is, and what is there now.
struct Target {
  std::string path;  // a symbolic link resolved
  bool exists = false;
  struct stat info {};
  // Standard output or standard error when it is open for writing on this
  // very file, else -1.
  int descriptor = -1;
};

// The standard descriptor (output first, then error) open for writing on
// the file described by info, or -1.
int StandardDescriptorOn(const struct stat& info) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open_file {};
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &open_file) == 0 &&
        open_file.st_dev == info.st_dev && open_file.st_ino == info.st_ino)
      return fd;
  }
  return -1;
}

// With follow, a link at the path stands for the file it points to;
// without, the path is the name itself, whatever is there.
Target TargetOf(const std::string& path, bool follow) {
  Target target{path};
  struct stat link {};
  if (follow && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) target.path = resolved;
  }
  if ((follow ? stat : lstat)(target.path.c_str(), &target.info) == 0) {
    target.exists = true;
    if (S_ISDIR(target.info.st_mode)) Fail(path, EISDIR);
    if (follow) target.descriptor = StandardDescriptorOn(target.info);
  } else if (errno != ENOENT) {
    Fail(path, errno);
  }
  return target;
}

// A device or a named pipe followed to takes the bytes as they come; it
// cannot be replaced by a file.
bool IsStream(const Target& target) { return target.exists && !S_ISREG(target.info.st_mode); }

// Syncs the folder that holds path (SyncFolder).
int SyncFolderOf(const std::string& path) { return SyncFolder(FolderOf(path)); }

// The pieces written to the descriptor through a buffer: the errno of the
// first write that failed (the pieces after it are passed over), or 0.
int WritePieces(int fd, const TextPieces& pieces) {
  constexpr std::size_t kBuffer = 1 << 16;
  std::string buffer;
  int error = 0;
  const auto flush = [&] {
    if (error == 0) error = WriteAllTo(fd, buffer);
    buffer.clear();
  };
  pieces([&](std::string_view piece) {
    if (error != 0) return;
    if (buffer.size() + piece.size() > kBuffer) flush();
    // A piece of the buffer's size or more goes out as it is, uncopied.
    if (piece.size() >= kBuffer) {
      if (error == 0) error = WriteAllTo(fd, piece);
    } else {
      buffer.append(piece);
    }
  });
  flush();
  return error;
}

// The text as a new file at path, made in place; nothing may be there.
void WriteNewFile(const std::string& path, const TextPieces& pieces) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Fail(path, errno);
  int error = WritePieces(fd, pieces);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = SyncFolderOf(path);
  if (error != 0) {
    unlink(path.c_str());
    Fail(path, error);
  }
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return error;
}

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  Entry* entry = nullptr;
  fd_ = MakeTemporary(target, name_, entry);
  if (fd_ < 0) error_ = errno;
  listed_ = entry;
}

TemporaryFile::~TemporaryFile() { Release(); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : target_(std::move(other.target_)),
      name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      listed_(std::exchange(other.listed_, nullptr)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Release();
    target_ = std::move(other.target_);
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    listed_ = std::exchange(other.listed_, nullptr);
  }
  return *this;
}

int TemporaryFile::Close() {
  if (fd_ < 0) return 0;
  const int error = close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return error;
}

int TemporaryFile::RenameOverTarget() {
  if (rename(name_.c_str(), target_.c_str()) != 0) return errno;
  if (listed_) Unlist(static_cast<Entry*>(std::exchange(listed_, nullptr)));
  return 0;
}

void TemporaryFile::Release() {
  Close();
  if (!listed_) return;
  unlink(name_.c_str());
  Unlist(static_cast<Entry*>(std::exchange(listed_, nullptr)));
}

void RemoveTemporaryFilesOnSignals(void (*also)()) {
  also_on_signals.store(also);
  struct sigaction action {};
  action.sa_handler = RemoveListedAndEnd;
  // Reset on entry, so that the signal raised again ends the process; the
  // other two wait meanwhile.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

int WriteAllTo(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    data += written;
    left -= std::size_t(written);
  }
  return 0;
}

void WriteOutputFile(const std::string& path, std::string_view text, AtPath at_path) {
  WriteOutputFileInPieces(
      path, [text](const auto& write) { write(text); }, at_path);
}

void WriteOutputFileInPieces(const std::string& path, const TextPieces& pieces, AtPath at_path) {
  if (at_path == AtPath::Refuse) return WriteNewFile(path, pieces);
  const bool follow = at_path == AtPath::Follow;
  const Target target = TargetOf(path, follow);
  if (target.descriptor >= 0) {
    // Replacing the file would leave what the descriptor writes, before and
    // after, in a file that no name reaches any more.
    if (const int error = WritePieces(target.descriptor, pieces)) Fail(path, error);
    return;
  }
  if (follow && IsStream(target)) {
    const int fd = open(target.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) Fail(path, errno);
    int error = WritePieces(fd, pieces);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) Fail(path, error);
    return;
  }
  TemporaryFile file(target.path);
  if (file.Error()) Fail(path, file.Error());
  const int fd = file.Descriptor();
  int error = WritePieces(fd, pieces);
  // The new file keeps the permissions of the one it replaces.
  if (error == 0 && target.exists && S_ISREG(target.info.st_mode) &&
      fchmod(fd, target.info.st_mode & 07777) != 0)
    error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (const int unclosed = file.Close(); error == 0) error = unclosed;
  if (error == 0) error = file.RenameOverTarget();
  if (error != 0) Fail(path, error);  // the file is removed as it goes
  if (const int unsynced = SyncFolderOf(target.path)) Fail(path, unsynced);
}

void CheckOutputFile(const std::string& path) {
  const Target target = TargetOf(path, true);
  if (target.descriptor >= 0) return;
  if (IsStream(target)) {
    if (access(target.path.c_str(), W_OK) != 0) Fail(path, errno);
    return;
  }
  if (const TemporaryFile trial(target.path); trial.Error()) Fail(path, trial.Error());
}

void MakeOutputFolder(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (mkdir(folder.c_str(), 0777) == 0) {
      if (const int unsynced = SyncFolderOf(folder)) Fail(path, unsynced);
    } else if (errno != EEXIST) {
      Fail(path, errno);
    }
    if (end == std::string::npos) break;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) Fail(path, errno);
  if (!S_ISDIR(info.st_mode)) Fail(path, ENOTDIR);
  // The trial file is made in the folder itself, whatever a link at its
  // name points to.
  const std::string trial = path + "/.corvane-batch";
  if (const TemporaryFile file(trial); file.Error()) Fail(trial, file.Error());
}

std::optional<FilePlace> PlaceOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FilePlace{info.st_dev, info.st_ino, ""};
}

std::optional<FilePlace> PlaceOfOutput(const std::string& path) {
  Target target;
  try {
    target = TargetOf(path, true);
  } catch (const OutputError&) {
    return std::nullopt;
  }
  if (target.descriptor >= 0 || IsStream(target)) return std::nullopt;
  if (target.exists) return FilePlace{target.info.st_dev, target.info.st_ino, ""};
  std::optional<FilePlace> folder = PlaceOfFile(FolderOf(target.path));
  if (folder) folder->name = target.path.substr(target.path.rfind('/') + 1);
  return folder;
}
