/*
 * Reads a file in chunks of 64 KiB and returns a failure as an errno beside the bytes read so far.
 */
#include "records/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

WholeFile ReadWholeFile(const std::string& path) {
  WholeFile file;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A signal came before any byte: read again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.error = errno;
      break;
    }
    if (got == 0) break;
    file.text.append(buffer, std::size_t(got));
  }
  close(fd);
  return file;
}
