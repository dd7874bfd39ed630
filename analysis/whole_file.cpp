/*
 * Treats a short write, a failed close and a failed rename alike: the temporary file, named after
 * the process id, is removed and WriteError carries the system's reason.
 */
#include "analysis/whole_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".part-" + std::to_string(getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) throw WriteError("cannot write " + path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose may change errno, so the write's own error is kept before it.
  const int write_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = !written ? write_errno : errno;
    std::remove(temporary.c_str());
    throw WriteError("cannot write " + path + ": " + std::strerror(error));
  }
}
