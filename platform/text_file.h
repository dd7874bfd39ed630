// A file read byte by byte as text: the byte 0x1A, the text end-of-file
// mark, ends it wherever it stands, as the real end of the file does.
#pragma once

#include <cstdio>
#include <string>

class TTextFile {
 public:
  static constexpr int kEnd = -1;

  TTextFile() = default;
  ~TTextFile() { Close(); }
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // Opens a regular file for reading; false when it cannot be opened or is
  // not a regular file (a folder, a named pipe, a device).
  bool Open(const std::string& path);
  void Close();
  // The next byte (0 ... 255), or kEnd at the end of the text.
  int Read();

 private:
  std::FILE* file_ = nullptr;
  bool ended_ = false;
};
