/*
 * Writes a stream to a descriptor through a buffer and turns a failed write into an errno, a
 * message and an exit status. Text gathers until the buffer is full or flushed; WriteOut then
 * keeps the errno of the first failure and writes nothing more after it. Destroying the stream
 * does not write out the buffer, so FlushError or FlushStandardOutput has to be called last, which
 * is also where a late failure shows.
 */
#include "batch/posix/checked_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/exit_status.h"
#include "platform/output_files.h"

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorBuffer::WriteOut(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    // write() may take only part of the data, so the loop goes on with the rest; a call
    // interrupted by a signal is simply repeated.
    const ssize_t written = write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) error_ = errno;
    if (written > 0) {
      data += written;
      size -= std::size_t(written);
    }
  }
  return error_ == 0;
}

int DescriptorBuffer::sync() {
  const bool written = WriteOut(pbase(), std::size_t(pptr() - pbase()));
  // The buffer is emptied after a failure as well, so the lost text is not tried again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written ? 0 : -1;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  // Called with eof, overflow has only to flush; not_eof gives a value that does not read as
  // failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize size) {
  if (size <= epptr() - pptr()) {
    traits_type::copy(pptr(), data, std::size_t(size));
    pbump(int(size));
    return size;
  }
  // Text too long for the space left goes straight to the descriptor, after the buffered text so
  // that the order is kept.
  if (sync() != 0 || !WriteOut(data, std::size_t(size))) return 0;
  return size;
}

int UnwritableReason(const std::ostream& out) {
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
  if (!buffer) return 0;
  const int flags = fcntl(buffer->Descriptor(), F_GETFL);
  if (flags < 0) return errno;
  // The access mode is a field of several bits, so it is masked and compared, not tested as a
  // flag.
  return (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
}

int FlushError(std::ostream& out) {
  out.flush();
  if (out) return 0;
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
  return buffer && buffer->Error() != 0 ? buffer->Error() : EIO;
}

void KeepStandardDescriptorsTaken() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    // open() gives the lowest free number, usually fd itself as the loop goes upwards; closing it
    // then would undo the work.
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

int FlushStandardOutput(std::ostream& out, std::ostream& err) {
  const int error = FlushError(out);
  if (error == 0) return kDone;
  if (error == EPIPE) return kEndedBySignal + SIGPIPE;
  err << "corvane-batch: standard output: " << std::strerror(error) << '\n';
  return kOutputFailed;
}

int OutputFailureStatus(const OutputError& error, const std::string& what, std::ostream& err) {
  if (error.Error() == EPIPE) return kEndedBySignal + SIGPIPE;
  err << "corvane-batch: " << what << ": " << error.what() << '\n';
  return kOutputFailed;
}
