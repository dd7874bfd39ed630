// An output stream over a file descriptor (standard output) that keeps the
// reason of the write that failed, so that the program can say why its
// output was lost, or end quietly when the reader closed the pipe.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

class OutputError;

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);
  // The errno of the first write that failed, or 0.
  int Error() const { return error_; }
  int Descriptor() const { return fd_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool WriteOut(const char* data, std::size_t size);
  int fd_;
  int error_ = 0;
  std::array<char, 65536> buffer_;
};

class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int fd) : std::ostream(&buffer_), buffer_(fd) {}

 private:
  DescriptorBuffer buffer_;
};

// Why the stream cannot take output before anything is written to it (its
// descriptor is closed or open only for reading): an errno, or 0.
int UnwritableReason(const std::ostream& out);

// The stream flushed: 0 when everything reached it, else the errno of the
// failed write (EIO for a stream that does not say).
int FlushError(std::ostream& out);

// Standard output flushed: the exit status (platform/exit_status.h), with the reason
// on err unless the reader closed the pipe, which ends the program quietly,
// as filters end (SIGPIPE's status).
int FlushStandardOutput(std::ostream& out, std::ostream& err);

// The exit status of a file output that could not be written, with the
// reason on err after "corvane-batch: " and what names the output; a pipe
// whose reader went away (a file output to /dev/stdout piped into head) ends
// the program quietly, as the table's does.
int OutputFailureStatus(const OutputError& error, const std::string& what, std::ostream& err);

// Opens /dev/null on each closed standard descriptor (0, 1, 2), so that no
// file the program opens later takes its place. A closed standard output
// gets it open for reading only, so that it still cannot be written.
void KeepStandardDescriptorsTaken();
