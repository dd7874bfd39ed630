// SHA-256 of bytes, as 64 lower-case hex digits.
#pragma once

#include <memory>
#include <string>
#include <string_view>

std::string Sha256Hex(const std::string& bytes);

// The same of bytes given piece by piece, so that a long text made as it
// goes is never held whole.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::string_view bytes);
  // Of the bytes added; nothing is added after.
  std::string Hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};
