#include "library/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Cuts bytes into lines within the limits and hands each to the handler.
class LineSplitter {
 public:
  LineSplitter(std::string name, LineLimits limits, const LineHandler& on_line)
      : name_(std::move(name)), limits_(limits), on_line_(on_line) {}

  // False once the handler has stopped the reading.
  bool Feed(std::string_view bytes) {
    for (;;) {
      const std::size_t end = bytes.find('\n');
      const std::string_view part = bytes.substr(0, end);
      if (line_.size() + part.size() > limits_.max_line)
        throw InputError(name_ + ":" + std::to_string(number_) + ": line longer than " +
                         std::to_string(limits_.max_line) + " bytes");
      total_ += part.size() + (end == std::string_view::npos ? 0 : 1);
      if (limits_.max_total != 0 && total_ > limits_.max_total)
        throw InputError(name_ + ": longer than " + std::to_string(limits_.max_total) + " bytes");
      line_.append(part);
      if (end == std::string_view::npos) return true;
      if (!Deliver()) return false;
      bytes.remove_prefix(end + 1);
    }
  }

  // The last line, when the input does not end with "\n".
  void Finish() {
    if (!line_.empty()) Deliver();
  }

 private:
  bool Deliver() {
    std::string_view line = line_;
    if (number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    const bool go_on = on_line_(number_++, line);
    line_.clear();
    return go_on;
  }

  std::string name_;
  LineLimits limits_;
  const LineHandler& on_line_;
  std::string line_;  // the line being gathered, at most max_line bytes
  long long number_ = 1;
  std::size_t total_ = 0;
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The length of the valid UTF-8 sequence at the start of text, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return i < text.size() ? (unsigned char)text[i] : 0u; };
  const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms (E0 80-9F) and no surrogates (ED A0-BF).
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

void ReadFileLines(const std::string& path, LineLimits limits, const LineHandler& on_line) {
  const std::string name = Printable(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InputError("cannot open " + name + ": " + std::strerror(errno));
  const Descriptor file(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) throw InputError("cannot read " + name + ": " + std::strerror(errno));
  // Opening a directory succeeds; reading it does not.
  if (S_ISDIR(info.st_mode)) throw InputError("cannot open " + name + ": " + std::strerror(EISDIR));
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    throw InputError("cannot read " + name + ": it is a device, not a file");

  LineSplitter lines(name, limits, on_line);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw InputError("cannot read " + name + ": " + std::strerror(errno));
    if (got == 0) break;
    if (!lines.Feed({buffer.data(), std::size_t(got)})) return;
  }
  lines.Finish();
}

void ReadTextLines(std::string_view text, const std::string& name, LineLimits limits,
                   const LineHandler& on_line) {
  LineSplitter lines(Printable(name), limits, on_line);
  if (lines.Feed(text)) lines.Finish();
}

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  while (!text.empty()) {
    const unsigned char lead = text[0];
    std::size_t length = lead >= 0x20 && lead < 0x7F ? 1 : Utf8Length(text);
    const std::string_view character = text.substr(0, length);
    // C1 controls (U+0080 ... U+009F) and the byte-order mark show nothing.
    if (length == 2 && lead == 0xC2 && (unsigned char)text[1] < 0xA0) length = 0;
    if (character == kByteOrderMark) length = 0;
    if (length == 0) {
      shown += "\\x";
      shown += kHex[lead >> 4];
      shown += kHex[lead & 0xF];
      text.remove_prefix(1);
    } else {
      shown += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return shown;
}
