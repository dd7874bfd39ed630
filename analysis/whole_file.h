// Files written whole or not at all: the bytes go to a temporary file beside
// the target, which is renamed over it once every byte is written.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws WriteError naming the file when it cannot be written; the target is
// then left as it was.
void WriteWholeFile(const std::string& path, std::string_view bytes);
