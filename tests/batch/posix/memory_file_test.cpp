// An input held in an anonymous file in memory, read by name here and in
// the processes started from here.
#include "batch/posix/memory_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Descriptor(const MemoryFile& file) { return std::stoi(file.Path().substr(file.Path().rfind('/') + 1)); }

TEST(MemoryFileTest, TheTextIsReadByNameWholeHereAndInAProgramStartedFromHere) {
  // Bytes of every value, more than a pipe holds.
  std::string text;
  for (int i = 0; i < 300000; ++i) text += char(i * 7 % 256);
  const MemoryFile file(text);
  EXPECT_EQ(Read(file.Path()), text);
  EXPECT_EQ(Read(file.Path()), text) << "read twice";
  // Not closed on exec: a program started from here opens it by the same name.
  EXPECT_EQ(fcntl(Descriptor(file), F_GETFD) & FD_CLOEXEC, 0);
  const std::string command = "cmp -s " + file.Path() + " /dev/stdin";
  FILE* cmp = popen(command.c_str(), "w");
  ASSERT_NE(cmp, nullptr);
  fwrite(text.data(), 1, text.size(), cmp);
  const int status = pclose(cmp);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(MemoryFileTest, AMovedFileStaysOpenUntilItsLastOwnerGoes) {
  int fd = -1;
  {
    MemoryFile first("first");
    fd = Descriptor(first);
    MemoryFile moved(std::move(first));
    EXPECT_EQ(Read(moved.Path()), "first");
    MemoryFile other("other");
    other = std::move(moved);
    EXPECT_EQ(Read(other.Path()), "first");
  }
  errno = 0;
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
