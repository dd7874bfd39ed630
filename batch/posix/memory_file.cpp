/*
 * Puts a text into an anonymous memory file and owns its descriptor, which a move hands over and
 * the destructor closes.
 */
#include "batch/posix/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "library/text_input.h"

namespace {

[[noreturn]] void CannotHold() {
  throw InputError(std::string("cannot hold the problem in memory: ") + std::strerror(errno));
}

}  // namespace

// Not close-on-exec: the worker processes open the file by its number.
MemoryFile::MemoryFile(const std::string& text) : descriptor_(memfd_create("corvane-batch-problem", 0)) {
  if (descriptor_ < 0) CannotHold();
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(descriptor_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // The destructor does not run for an object whose constructor throws, so the descriptor has
      // to be closed here.
      close(descriptor_);
      CannotHold();
    }
    data += written;
    left -= std::size_t(written);
  }
}

// The source is left with -1, which the destructor skips, so the descriptor is closed once.
MemoryFile::MemoryFile(MemoryFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept {
  // The descriptor held before goes to other and is closed when that object ends.
  std::swap(descriptor_, other.descriptor_);
  return *this;
}

MemoryFile::~MemoryFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::string MemoryFile::Path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }
