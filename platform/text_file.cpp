#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TTextFile::Open(const std::string& path) {
  Close();
  ended_ = false;
  // Only a regular file has an end to read to: a folder reads nothing, a
  // named pipe waits for a writer and a device may never end. The name is
  // checked before it is opened (opening some devices does something), and
  // what was opened is checked again, opened without waiting for a writer
  // (which a regular file never makes a read do).
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || !(file_ = ::fdopen(descriptor, "rb"))) {
    ::close(descriptor);
    return false;
  }
  return true;
}

void TTextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

int TTextFile::Read() {
  if (ended_ || !file_) return kEnd;
  const int c = std::getc(file_);
  if (c == EOF || c == 0x1A) {
    ended_ = true;
    return kEnd;
  }
  return c;
}
