/*
 * Reads files through raw descriptors into a WholeFile that carries either the bytes or an errno.
 * Both readers open, hand the descriptor to one shared loop and close it; errno is stored before
 * close, which could overwrite it.
 */
#include "records/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The rest of the open file, appended to file.text, up to limit bytes.
void ReadRest(int fd, WholeFile& file, std::size_t limit) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.error = errno;
      return;
    }
    if (got == 0) return;
    // Checked before appending, so exactly limit bytes pass: with limit 10, an 11-byte file gives
    // EFBIG and empty text.
    if (file.text.size() + std::size_t(got) > limit) {
      file.error = EFBIG;
      file.text.clear();
      return;
    }
    file.text.append(buffer, std::size_t(got));
  }
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path) {
  WholeFile file;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  ReadRest(fd, file, std::string().max_size());
  close(fd);
  return file;
}

WholeFile ReadFileAtName(const std::string& path, std::size_t limit) {
  WholeFile file;
  // Without O_NONBLOCK, opening a pipe that has no writer would block here, before fstat can
  // reject it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0)
    file.error = errno;
  else if (!S_ISREG(info.st_mode))
    file.error = EINVAL;
  else
    ReadRest(fd, file, limit);
  close(fd);
  return file;
}

bool SameFileAtNames(const std::string& a, const std::string& b) {
  struct stat one {
  }, other{};
  // Inode numbers are unique only within one device, so both must match.
  return lstat(a.c_str(), &one) == 0 && lstat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}
