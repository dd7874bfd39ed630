#include "platform/output_files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// This host's name as temporary files carry it.
std::string Host() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  std::string token = std::string(host).substr(0, 64);
  for (char& c : token)
    if (!std::isalnum((unsigned char)c) && c != '.' && c != '-' && c != '_') c = '_';
  return token;
}

class OutputFilesTest : public ::testing::Test {
 protected:
  OutputFilesTest() {
    char name[] = "/tmp/corvane-output-test-XXXXXX";
    dir_ = mkdtemp(name);
  }
  ~OutputFilesTest() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

// The writer started as a program, writing count files into folder until it
// is ended, and seen to have begun all of them; ignored: a signal it starts
// with ignored, as nohup starts a program.
struct Writer {
  Writer(const std::string& folder, int count, bool handler, int ignored = 0) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const std::string count_text = std::to_string(count);
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      if (ignored) signal(ignored, SIG_IGN);
      execl(CORVANE_TEMPORARY_WRITER, CORVANE_TEMPORARY_WRITER, folder.c_str(), count_text.c_str(),
            handler ? nullptr : "--no-handler", nullptr);
      _exit(127);
    }
    close(out[1]);
    std::string said;
    pollfd wait{out[0], POLLIN, 0};
    char buffer[64];
    while (said.find("writing\n") == std::string::npos && poll(&wait, 1, 60000) == 1) {
      const ssize_t got = read(out[0], buffer, sizeof buffer);
      if (got <= 0) break;
      said.append(buffer, std::size_t(got));
    }
    close(out[0]);
    EXPECT_EQ(said, "writing\n");
  }
  // How it ended: the signal, or 0 for an exit.
  int EndedBy() {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  pid_t pid;
};

// Each ending signal removes the temporary files of every thread writing
// one, and the program ends by the signal as it would have; what was there
// stays.
TEST_F(OutputFilesTest, AnEndingSignalRemovesEveryTemporaryFileAndEndsTheProgramByIt) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::ofstream(Path("out0")) << "earlier\n";
    Writer writer(dir_.string(), 3, true);
    const std::vector<std::string> writing = Listing();
    ASSERT_EQ(writing.size(), 4u);
    const std::regex temporary("out[0-2]\\.tmp-" + Host() + "-" + std::to_string(writer.pid) + "-[0-9]+");
    for (std::size_t i = 1; i < writing.size(); ++i)
      EXPECT_TRUE(std::regex_match(writing[i], temporary)) << writing[i];
    kill(writer.pid, signal);
    EXPECT_EQ(writer.EndedBy(), signal);
    EXPECT_EQ(Listing(), std::vector<std::string>{"out0"});
    EXPECT_EQ(ReadAll(Path("out0")), "earlier\n");
  }
}

// A signal ignored from the start stays ignored; the files of a writer
// killed outright are removed by the next write in their folder, those of
// a process that lives, another host's and the older names' are not.
TEST_F(OutputFilesTest, TheTemporaryFilesOfAnEndedProcessGoWithTheNextWriteInTheirFolder) {
  Writer writer(dir_.string(), 2, true, SIGTERM);
  kill(writer.pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  EXPECT_EQ(waitpid(writer.pid, &status, WNOHANG), 0);
  kill(writer.pid, SIGKILL);
  EXPECT_EQ(writer.EndedBy(), SIGKILL);
  ASSERT_EQ(Listing().size(), 2u);

  const std::string own = "a.tmp-" + Host() + "-" + std::to_string(getpid()) + "-0";
  const std::string elsewhere = "b.tmp-" + Host() + "x-" + std::to_string(writer.pid) + "-0";
  const std::string older = "c.tmp" + std::to_string(writer.pid) + "-0";
  for (const std::string& name : {own, elsewhere, older}) std::ofstream(Path(name)) << "kept\n";
  WriteOutputFile(Path("new"), "new\n");
  std::vector<std::string> kept = {own, elsewhere, older, "new"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Listing(), kept);
}

// Without the handler the signal ends the program as it does any other:
// the temporary files are left (for the next write to remove).
TEST_F(OutputFilesTest, WithoutTheRemovalASignalLeavesTheTemporaryFiles) {
  Writer writer(dir_.string(), 1, false);
  kill(writer.pid, SIGTERM);
  EXPECT_EQ(writer.EndedBy(), SIGTERM);
  EXPECT_EQ(Listing().size(), 1u);
}

TEST_F(OutputFilesTest, ATargetWithTheLongestNameIsWrittenThroughAShorterTemporaryName) {
  const std::string name(255, 'n');
  WriteOutputFile(Path(name), "text\n");
  EXPECT_EQ(ReadAll(Path(name)), "text\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{name});
  TemporaryFile file(Path(name));
  ASSERT_EQ(file.Error(), 0);
  EXPECT_LE(fs::path(file.Name()).filename().string().size(), 255u);
  // A name the system cannot take is an error, quoted in part.
  try {
    WriteOutputFile(Path(std::string(5000, 'n')), "text\n");
    ADD_FAILURE() << "written";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.Error(), ENAMETOOLONG);
    EXPECT_NE(std::string(e.what()).find("... ("), std::string::npos) << e.what();
  }
}

// A file is written whole or the one there is left as it was: a text that
// fails while it is made leaves no fragment, a write that cannot be made is
// an error with its reason, and what is at the name is followed, replaced
// or refused as asked.
TEST_F(OutputFilesTest, AFileIsWrittenWholeOrTheOneThereIsLeftAsItWas) {
  const auto error_of = [](const std::function<void()>& write) {
    try {
      write();
    } catch (const OutputError& e) {
      return e.Error();
    }
    return -1;
  };
  std::ofstream(Path("out.csv")) << "old\n";
  const TextPieces failing = [](const std::function<void(std::string_view)>& write) {
    write("new, ");
    throw OutputError("made no further");
  };
  EXPECT_THROW(WriteOutputFileInPieces(Path("out.csv"), failing), OutputError);
  EXPECT_EQ(ReadAll(Path("out.csv")), "old\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(error_of([&] { WriteOutputFile(Path("nowhere/out.csv"), "x"); }), ENOENT);
  fs::create_directory(Path("folder"));
  EXPECT_NE(error_of([&] { WriteOutputFile(Path("folder"), "x"); }), -1);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  // A device is written straight into, and its failure told.
  EXPECT_EQ(error_of([] { WriteOutputFile("/dev/full", "x"); }), ENOSPC);

  std::ofstream(Path("outside.csv")) << "outside\n";
  fs::create_symlink("outside.csv", Path("followed.csv"));
  fs::create_symlink("outside.csv", Path("replaced.csv"));
  WriteOutputFile(Path("followed.csv"), "followed\n");
  EXPECT_TRUE(fs::is_symlink(Path("followed.csv")));
  EXPECT_EQ(ReadAll(Path("outside.csv")), "followed\n");
  WriteOutputFile(Path("replaced.csv"), "replaced\n", AtPath::Replace);
  EXPECT_FALSE(fs::is_symlink(Path("replaced.csv")));
  EXPECT_EQ(ReadAll(Path("replaced.csv")), "replaced\n");
  EXPECT_EQ(ReadAll(Path("outside.csv")), "followed\n");

  WriteOutputFile(Path("new.claim"), "mine\n", AtPath::Refuse);
  EXPECT_EQ(ReadAll(Path("new.claim")), "mine\n");
  EXPECT_EQ(error_of([&] { WriteOutputFile(Path("new.claim"), "theirs\n", AtPath::Refuse); }), EEXIST);
  EXPECT_EQ(ReadAll(Path("new.claim")), "mine\n");
  fs::create_symlink("planted.txt", Path("link.claim"));
  EXPECT_EQ(error_of([&] { WriteOutputFile(Path("link.claim"), "x", AtPath::Refuse); }), EEXIST);
  EXPECT_FALSE(fs::exists(Path("planted.txt")));
}

// Two outputs that would replace one file, whatever names reach it, have
// one place; a device takes both, and has none.
TEST_F(OutputFilesTest, TwoNamesOfOneFileHaveOnePlace) {
  std::ofstream(Path("same.csv")) << "x\n";
  fs::create_symlink("same.csv", Path("link.csv"));
  ASSERT_EQ(link(Path("same.csv").c_str(), Path("hard.csv").c_str()), 0);
  fs::create_directory(Path("sub"));
  fs::create_symlink("new.csv", Path("dangling.csv"));
  const auto place = [](const std::string& path) { return PlaceOfOutput(path); };
  EXPECT_EQ(place(Path("same.csv")), place(Path("link.csv")));
  EXPECT_EQ(place(Path("same.csv")), place(Path("hard.csv")));
  EXPECT_EQ(place(Path("same.csv")), place(Path("sub/../same.csv")));
  EXPECT_NE(place(Path("same.csv")), place(Path("other.csv")));
  EXPECT_EQ(place(Path("new.csv")), place(Path("sub/../new.csv")));
  EXPECT_NE(place(Path("new.csv")), place(Path("other.csv")));
  // A link that leads nowhere is replaced, not followed: its own place.
  EXPECT_NE(place(Path("new.csv")), place(Path("dangling.csv")));
  EXPECT_EQ(place("/dev/null"), std::nullopt);
  EXPECT_EQ(place(Path("nowhere/x.csv")), std::nullopt);
  EXPECT_EQ(place(Path("same.csv")), PlaceOfFile(Path("hard.csv")));
}

}  // namespace
