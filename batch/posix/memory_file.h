// Bytes held in an anonymous file in memory. The window's reader and the
// worker processes open it by name as an ordinary file, so that an input
// that is a named pipe or /dev/stdin is read exactly once, by the parent.
#pragma once

#include <string>

class MemoryFile {
 public:
  // A file holding the text. Raises InputError when the system has no
  // memory file to give.
  explicit MemoryFile(const std::string& text);
  MemoryFile(MemoryFile&& other) noexcept;
  MemoryFile& operator=(MemoryFile&& other) noexcept;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // "/proc/self/fd/N": the file by name, in this process and in the
  // processes it starts (the descriptor is inherited at the same number).
  std::string Path() const;

 private:
  int descriptor_ = -1;
};
