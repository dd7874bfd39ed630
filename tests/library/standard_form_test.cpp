#include "library/standard_form.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

using namespace std::string_literals;

class StandardFormTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  std::string WriteFile(const std::string& bytes, const char* name = "instance.txt") const {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The reader's refusal of the file, or "" when it reads.
  static std::string Refusal(const std::string& path) {
    try {
      ReadStandardInstance(path);
    } catch (const ProblemFormatError& e) {
      return e.what();
    }
    return "";
  }

  QTemporaryDir dir_;
};

TEST_F(StandardFormTest, ReadsAProblemFromAFileAndFromMemoryAlike) {
  const std::string text =
      "# comment\n"
      "  # indented comment\n"
      "2 3\r\n"
      "\n"
      "0 5  1 4 2 3\r\n"
      "\t2 2 0 7 1 000000001\n";
  for (const LoadedProblem& problem :
       {ReadStandardInstance(WriteFile(text)), ReadStandardText(text, "mem")}) {
    EXPECT_EQ(problem.jobs, 2);
    EXPECT_EQ(problem.machines, 3);
    const std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 4}, {2, 3}, {2, 2}, {0, 7}, {1, 1}};
    ASSERT_EQ(problem.pairs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(problem.pairs[i].Machine, expected[i].first) << i;
      EXPECT_EQ(problem.pairs[i].Time, expected[i].second) << i;
    }
  }
  // A byte-order mark opening the file is no part of the first number.
  EXPECT_EQ(ReadStandardInstance(WriteFile("\xEF\xBB\xBF"
                                           "1 1\n0 5\n"))
                .pairs[0]
                .Time,
            5);
  // The last line needs no line break.
  EXPECT_EQ(ReadStandardText("1 1\n0 5", "mem").pairs[0].Time, 5);
}

TEST_F(StandardFormTest, RefusesWhatIsNotAProperProblemSayingWhere) {
  const struct {
    std::string text;
    std::string reason;  // after "<path>"
  } cases[] = {
      {"", ": no \"jobs machines\" line"},
      {"# only a comment\n", ": no \"jobs machines\" line"},
      {"7\n", ":1: expected \"jobs machines\""},
      {"51 2\n", ": 51 jobs on 2 machines; Corvane holds 1 to 50 of each"},
      {"0 2\n", ": 0 jobs on 2 machines; Corvane holds 1 to 50 of each"},
      {"2 99999999999999999999\n",
       ": 2 jobs on 99999999999999999999 machines; Corvane holds 1 to 50 of each"},
      {"2 2\n0 1 1 1\n", ": 2 jobs announced, 1 found"},
      {"2 2\n0 1 1 1\n0 1 0 1\n", ":3: job 1 visits machine 0 twice"},
      {"2 2\n0 1 1 1\n0 1 2 1\n", ":3: machine 2 of job 1 is not one of 0 ... 1"},
      {"2 2\n0 1 1 1\n0 1\n", ":3: job 1 has 2 numbers, expected 4 (machine time pairs)"},
      {"2 2\n0 1 1 1 0 1\n", ":2: job 0 has 6 numbers, expected 4 (machine time pairs)"},
      {"2 2\n0 1 1 1\n0 1 1 x\n", ":3: 'x' is not a whole number"},
      {"1 1\n0 -5\n", ":2: '-5' is not a whole number"},
      {"1 1\n0 +5\n", ":2: '+5' is not a whole number"},
      {"1 1\n0 1000000000\n", ":2: time 1000000000 has more than 9 digits"},
      {"1 1\n0 99999999999999999999\n", ":2: time 99999999999999999999 has more than 9 digits"},
      {"1 1\n0 5\n0 5\n", ":3: more lines than the 1 jobs announced"},
      // Unprintable bytes show escaped, and a NUL does not cut the message.
      {"1 1\n0 5\0\n"s, ":2: '5\\x00' is not a whole number"},
      {"1 1\n0 \xEF\xBB\xBF"
       "5\n",
       ":2: '\\xEF\\xBB\\xBF5' is not a whole number"},
      {"1 1\n0 5\x1B[2J\n", ":2: '5\\x1B[2J' is not a whole number"},
      // Lines and files beyond any proper problem.
      {"1 1\n" + std::string(kMaxStandardLine + 1, ' ') + "\n", ":2: line longer than 16384 bytes"},
      {"1 1\n0 5\n" + std::string(kMaxStandardText, '\n'), ": longer than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteFile(c.text);
    EXPECT_EQ(Refusal(path), path + c.reason);
    try {
      ReadStandardText(c.text, "text");
      ADD_FAILURE() << c.reason;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), "text" + c.reason);
    }
  }
}

TEST_F(StandardFormTest, SaysWhyAFileCannotBeRead) {
  EXPECT_EQ(Refusal("/no/such/file"), "cannot open /no/such/file: No such file or directory");
  EXPECT_EQ(Refusal(dir_.path().toStdString()),
            "cannot open " + dir_.path().toStdString() + ": Is a directory");
  // Devices may never end; they are refused before any byte is read.
  EXPECT_EQ(Refusal("/dev/zero"), "cannot read /dev/zero: it is a device, not a file");
  EXPECT_EQ(Refusal("/dev/null"), "cannot read /dev/null: it is a device, not a file");
  // The path itself is shown escaped.
  EXPECT_EQ(Refusal(Path("bad\x01name")),
            "cannot open " + dir_.path().toStdString() + "/bad\\x01name: No such file or directory");
}

TEST_F(StandardFormTest, SaysWhenAFileMayNotBeRead) {
  const std::string locked = WriteFile("1 1\n0 5\n", "locked.txt");
  chmod(locked.c_str(), 0);
  if (access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "running as root: permissions do not hold";
  EXPECT_EQ(Refusal(locked), "cannot open " + locked + ": Permission denied");
}

// A named pipe and its writer, which sends the text and then closes the
// pipe, or holds it open until the reader has finished (or, should the
// reader wait for the end, until a long time has passed), or sends empty
// lines after the text until the reader has gone.
class PipeWriter {
 public:
  enum Then { kClose, kHoldOpen, kSendForever };

  PipeWriter(const std::string& path, const std::string& text, Then then) {
    mkfifo(path.c_str(), 0600);
    thread_ = std::thread([this, path, text, then] {
      // A write after the reader has gone fails with EPIPE; the signal it
      // raises stays blocked in this thread.
      sigset_t pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      const int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0) return;
      bool failed = write(fd, text.data(), text.size()) != ssize_t(text.size());
      const std::string lines(4096, '\n');
      for (int i = 0; then == kSendForever && !failed && !reader_done_ && i < 100000; ++i)
        failed = write(fd, lines.data(), lines.size()) < 0;  // EPIPE once the reader is gone
      for (int i = 0; then == kHoldOpen && !reader_done_ && i < 600; ++i) usleep(100000);
      closed_before_reader_done_ = !reader_done_;
      close(fd);
    });
  }
  ~PipeWriter() { Join(); }
  void ReaderDone() { reader_done_ = true; }
  bool ClosedFirst() {
    Join();
    return closed_before_reader_done_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<bool> reader_done_ = false;
  std::atomic<bool> closed_before_reader_done_ = false;
  std::thread thread_;
};

TEST_F(StandardFormTest, ReadsANamedPipeAndStopsAsSoonAsTheOutcomeIsCertain) {
  // A whole problem through a pipe reads as from a file.
  {
    const std::string path = Path("whole");
    PipeWriter writer(path, "1 2\n1 3 0 4\n", PipeWriter::kClose);
    const LoadedProblem problem = ReadStandardInstance(path);
    writer.ReaderDone();
    EXPECT_EQ(problem.machines, 2);
    EXPECT_EQ(problem.pairs[1].Time, 4);
  }
  // Refused at the line that decides it, with the writer still sending.
  const struct {
    const char* name;
    std::string text;
    std::string reason;
  } cases[] = {
      {"row", "1 1\n0 5\n0 5\n", ":3: more lines than the 1 jobs announced"},
      {"pair", "1 1\n0 5 0 5\n", ":2: job 0 has 4 numbers, expected 2 (machine time pairs)"},
      {"size", "100 20\n", ": 100 jobs on 20 machines; Corvane holds 1 to 50 of each"},
      {"line", std::string(kMaxStandardLine + 1, '7'), ":1: line longer than 16384 bytes"},
  };
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    PipeWriter writer(path, c.text, PipeWriter::kHoldOpen);
    const std::string refusal = Refusal(path);
    writer.ReaderDone();
    EXPECT_EQ(refusal, path + c.reason);
    EXPECT_FALSE(writer.ClosedFirst()) << c.name << ": the reader waited for the end";
  }
}

TEST_F(StandardFormTest, APipeThatNeverEndsIsReadOnlyUpToTheBound) {
  const std::string path = Path("endless");
  PipeWriter writer(path, "1 1\n0 5\n", PipeWriter::kSendForever);
  const std::string refusal = Refusal(path);
  writer.ReaderDone();
  EXPECT_EQ(refusal, path + ": longer than 1048576 bytes");
}

TEST_F(StandardFormTest, ReadsAProblemOfAnySizeWhenAskedWithinTheLargerBounds) {
  // 120 jobs on 2 machines, and a job on 3000 machines, whose line is longer than 16 KiB.
  std::string tall = "120 2\n", wide = "1 3000\n";
  for (int j = 0; j < 120; ++j) tall += "0 1 1 2\n";
  for (int k = 0; k < 3000; ++k) wide += std::to_string(k) + " 7 ";
  wide += "\n";
  ASSERT_GT(wide.size(), kMaxStandardLine);
  EXPECT_EQ(ReadStandardText(tall, "tall", kAnyProblemSize).jobs, 120);
  EXPECT_EQ(ReadStandardText(wide, "wide", kAnyProblemSize).pairs[2999].Machine, 2999);
  const struct {
    std::string text;
    int max_count;
    std::string reason;
  } refused[] = {
      {tall, kMaxJobs, "t: 120 jobs on 2 machines; Corvane holds 1 to 50 of each"},
      {tall, kMaxClassicCount, "t: 120 jobs on 2 machines; Corvane holds 1 to 100 of each"},
      // The window's bounds of a line hold below 100 jobs and machines.
      {"1 1\n" + std::string(kMaxStandardLine + 1, ' ') + "\n", kMaxClassicCount,
       "t:2: line longer than 16384 bytes"},
      // A first line announcing a huge problem sets nothing huge aside.
      {"2000000000 2000000000\n", kAnyProblemSize, "t: 2000000000 jobs announced, 0 found"},
      {"1 1\n" + std::string(kMaxLargeLine + 1, ' ') + "\n", kAnyProblemSize,
       "t:2: line longer than 1048576 bytes"},
  };
  for (const auto& c : refused) {
    try {
      ReadStandardText(c.text, "t", c.max_count);
      ADD_FAILURE() << c.reason;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

TEST(ProblemDataTextTest, WritesALinePerJobInTheWindowsFormat) {
  const LoadedProblem problem{2, 2, {{1, 3}, {0, 12}, {0, 7}, {1, 123456789}}};
  EXPECT_EQ(ProblemDataText(problem.Instance()), "[1,3,0,12,]\n[0,7,1,123456789,]\n");
}

}  // namespace
