/*
 * Turns a file or a text in memory into numbered lines for a handler. Both readers push bytes
 * through one LineSplitter, which carries an unfinished line from one Feed to the next, so block
 * boundaries don't show in the lines. Finish comes last, and only if the handler has not stopped
 * the reading. Failures leave as InputError, with the input's name in printable form.
 */
#include "library/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/printable.h"

namespace {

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
      // Checked before the append, so line_ never outgrows max_line; a line of exactly max_line
      // bytes passes.
      if (line_.size() + part.size() > limits_.max_line)
        throw InputError(name_ + ":" + std::to_string(number_) + ": line longer than " +
                         std::to_string(limits_.max_line) + " bytes");
      // The "\n" counts here though not in the line: "ab\ncd" adds 3, then 2.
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
    // Input ending in "\n" leaves line_ empty, so no extra blank line follows; empty input gives
    // no line at all.
    if (!line_.empty()) Deliver();
  }

 private:
  bool Deliver() {
    std::string_view line = line_;
    // The mark is dropped only after the limits have counted its bytes.
    if (number_ == 1 && line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
    // The view points into line_, cleared right after: a handler must copy what it keeps.
    const bool go_on = on_line_(number_++, line);
    line_.clear();
    return go_on;
  }

  std::string name_;
  LineLimits limits_;
  // Held by reference, so the handler must outlive the splitter.
  const LineHandler& on_line_;
  std::string line_;  // the line being gathered, at most max_line bytes
  long long number_ = 1;
  std::size_t total_ = 0;
};

// Closes the file on every way out, exceptions from the handler included.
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

}  // namespace

void ReadFileLines(const std::string& path, LineLimits limits, const LineHandler& on_line) {
  const std::string name = PrintablePath(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InputError("cannot open " + name + ": " + std::strerror(errno));
  const Descriptor file(fd);
  struct stat info;
  // Asks the open descriptor, not the path, so the answer concerns the very file read below.
  if (::fstat(fd, &info) != 0) throw InputError("cannot read " + name + ": " + std::strerror(errno));
  // Opening a directory succeeds; reading it does not.
  if (S_ISDIR(info.st_mode)) throw InputError("cannot open " + name + ": " + std::strerror(EISDIR));
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    throw InputError("cannot read " + name + ": it is a device, not a file");

  LineSplitter lines(name, limits, on_line);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    // A signal interrupted the read before any byte came; it is simply tried again.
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

std::string ReadFileText(const std::string& path, LineLimits limits) {
  std::string text;
  ReadFileLines(path, limits, [&](long long, std::string_view line) {
    // A last line without "\n" gains one: "a\nb" becomes "a\nb\n".
    text.append(line).append("\n");
    return true;
  });
  return text;
}
