#include "platform/text_file.h"

#include <sys/stat.h>

bool TTextFile::Open(const std::string& path) {
  Close();
  struct stat info {};
  // A folder opens under Linux but reads nothing; it is not a file to read.
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  file_ = std::fopen(path.c_str(), "rb");
  ended_ = false;
  return file_ != nullptr;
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
