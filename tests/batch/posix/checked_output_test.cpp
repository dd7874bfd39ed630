// Standard output kept checked: every byte reaches the descriptor, a failed
// write keeps its reason, and each reason ends with its status.
#include "batch/posix/checked_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>

#include "batch/posix/signal_watch.h"
#include "platform/exit_status.h"
#include "platform/output_files.h"

namespace {

// The bytes left in the pipe's read end.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
  return text;
}

TEST(CheckedOutputTest, EveryPieceReachesTheDescriptorInOrder) {
  char path[] = "/tmp/corvane-checked-output-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  std::string expected;
  {
    DescriptorStream out(fd);
    // Pieces below, at and above the buffer's size, and single characters.
    for (const std::size_t size : {1UL, 100UL, 65535UL, 65536UL, 65537UL, 200000UL, 3UL}) {
      const std::string piece(size, char('a' + size % 26));
      out << piece << '\n';
      expected += piece + '\n';
    }
    EXPECT_EQ(FlushError(out), 0);
  }
  lseek(fd, 0, SEEK_SET);
  EXPECT_EQ(Drain(fd), expected);
  close(fd);
}

TEST(CheckedOutputTest, EachFailureEndsWithItsStatusAndReason) {
  const WriteSignalsIgnored write_signals;  // as RunBatchProgram: a closed pipe fails a write
  // The reader went away: quietly, as a filter ends.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  {
    DescriptorStream out(ends[1]);
    out << "lost";
    EXPECT_EQ(FlushError(out), EPIPE);
    std::ostringstream err;
    EXPECT_EQ(FlushStandardOutput(out, err), kEndedBySignal + SIGPIPE);
    EXPECT_EQ(err.str(), "");
  }
  close(ends[1]);
  // A full disk: told.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  {
    DescriptorStream out(full);
    out << std::string(70000, 'x');
    std::ostringstream err;
    EXPECT_EQ(FlushStandardOutput(out, err), kOutputFailed);
    EXPECT_EQ(err.str(), "corvane-batch: standard output: No space left on device\n");
  }
  close(full);
  // A file output's failures alike.
  std::ostringstream err;
  EXPECT_EQ(OutputFailureStatus(OutputError("cannot write x", EPIPE), "--trace", err),
            kEndedBySignal + SIGPIPE);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(
      OutputFailureStatus(OutputError("cannot write x: No space left on device", ENOSPC), "--trace", err),
      kOutputFailed);
  EXPECT_EQ(err.str(), "corvane-batch: --trace: cannot write x: No space left on device\n");
}

TEST(CheckedOutputTest, AnOutputThatCannotBeWrittenIsToldBeforeAnythingIsWritten) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const DescriptorStream writable(ends[1]), read_only(ends[0]);
  EXPECT_EQ(UnwritableReason(writable), 0);
  EXPECT_EQ(UnwritableReason(read_only), EBADF);
  close(ends[0]);
  close(ends[1]);
  const DescriptorStream closed(ends[1]);
  EXPECT_EQ(UnwritableReason(closed), EBADF);
  // A stream of no descriptor cannot tell.
  const std::ostringstream text;
  EXPECT_EQ(UnwritableReason(text), 0);
}

// Closed standard descriptors get /dev/null, standard output for reading
// only, so that no file opened later takes their place and standard output
// still cannot be written. In a child, whose descriptors may be closed.
TEST(CheckedOutputTest, ClosedStandardDescriptorsAreTakenAndStandardOutputStaysUnwritable) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    KeepStandardDescriptorsTaken();
    const int taken =
        fcntl(STDIN_FILENO, F_GETFL) >= 0 && (fcntl(STDOUT_FILENO, F_GETFL) & O_ACCMODE) == O_RDONLY;
    const DescriptorStream out(STDOUT_FILENO);
    _exit(taken && UnwritableReason(out) == EBADF && open("/dev/null", O_RDONLY) > STDERR_FILENO ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
