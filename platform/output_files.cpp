#include "platform/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/printable.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw OutputError("cannot write " + Printable(path) + ": " + std::strerror(error), error);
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

// A new, empty file beside the target, its name taken by no other file.
int CreateBeside(const Target& target, std::string& name, const std::string& shown_path) {
  const int fd = CreateFileBeside(target.path, name);
  if (fd < 0) Fail(shown_path, errno);
  return fd;
}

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

int CreateFileBeside(const std::string& path, std::string& name) {
  for (int attempt = 0;; ++attempt) {
    name = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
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
  std::string temporary;
  const int fd = CreateBeside(target, temporary, path);
  int error = WritePieces(fd, pieces);
  // The new file keeps the permissions of the one it replaces.
  if (error == 0 && target.exists && S_ISREG(target.info.st_mode) &&
      fchmod(fd, target.info.st_mode & 07777) != 0)
    error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    Fail(path, error);
  }
  if (const int unsynced = SyncFolderOf(target.path)) Fail(path, unsynced);
}

void CheckOutputFile(const std::string& path) {
  const Target target = TargetOf(path, true);
  if (target.descriptor >= 0) return;
  if (IsStream(target)) {
    if (access(target.path.c_str(), W_OK) != 0) Fail(path, errno);
    return;
  }
  std::string temporary;
  close(CreateBeside(target, temporary, path));
  unlink(temporary.c_str());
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
  std::string temporary;
  close(CreateBeside(TargetOf(trial, false), temporary, trial));
  unlink(temporary.c_str());
}
