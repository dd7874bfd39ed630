// The worker server: workers forked on request, each with the descriptors
// it is given at their numbers, and told apart as they end, in whatever
// order that is. The server is started from the built corvane-batch, as
// one is when the program could not fork its own.
#include "batch/runs/worker_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/posix/memory_file.h"
#include "batch/runs/worker_messages.h"

namespace {

// A worker's standard input and output, the test's ends of its pipes.
struct WorkerPipes {
  int commands[2] = {-1, -1};
  int records[2] = {-1, -1};
  WorkerPipes() {
    EXPECT_EQ(pipe2(commands, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(records, O_CLOEXEC), 0);
  }
  std::vector<WorkerDescriptor> Descriptors() const {
    return {{STDIN_FILENO, commands[0]}, {STDOUT_FILENO, records[1]}, {STDERR_FILENO, STDERR_FILENO}};
  }
  // After the fork, the worker's ends are the worker's alone.
  void Forked() {
    close(commands[0]);
    close(records[1]);
  }
  void Tell(const std::string& line) const {
    ASSERT_EQ(write(commands[1], line.data(), line.size()), ssize_t(line.size()));
  }
  void EndInput() { close(commands[1]); }
  // Everything the worker wrote until it closed its output, at most 60 s.
  std::string Output() const {
    std::string text;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      pollfd readable{records[0], POLLIN, 0};
      if (poll(&readable, 1, 1000) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return text + "(no end)";
        continue;
      }
      const ssize_t got = read(records[0], buffer, sizeof buffer);
      if (got <= 0) return text;
      text.append(buffer, std::size_t(got));
    }
  }
  WorkerPipes(const WorkerPipes&) = delete;
  WorkerPipes& operator=(const WorkerPipes&) = delete;
  ~WorkerPipes() {
    for (const int fd : {commands[1], records[0]}) close(fd);
  }
};

std::vector<RunResult> Runs(const std::string& output) {
  std::vector<RunResult> done;
  WorkerMessageReader().Take(output.data(), output.size(), done);
  return done;
}

std::string SetupOf(const WorkerServer& server) {
  return WorkerSetupText({server.Pid(), false, false, "ft06"});
}

const std::vector<std::string> kRunsOfFt06 = {"corvane-batch", "--benchmark", "ft06", "--generations", "5",
                                              "--selection",   "roulette"};

TEST(WorkerServerTest, WorkersForkedAtOnceEachMakeTheRunsTheyAreGiven) {
  WorkerServer server(CORVANE_BATCH_PROGRAM);
  ASSERT_GT(server.Pid(), 0);
  std::vector<WorkerPipes> pipes(3);
  std::vector<std::vector<WorkerDescriptor>> descriptors;
  for (const WorkerPipes& worker : pipes) descriptors.push_back(worker.Descriptors());
  int error = -1;
  const std::vector<pid_t> pids = server.Fork(SetupOf(server), kRunsOfFt06, descriptors, error);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(pids.size(), 3u);
  for (std::size_t w = 0; w < pids.size(); ++w) {
    EXPECT_GT(pids[w], 0);
    pipes[w].Forked();
    // Worker w makes runs w and w + 3, with seeds of their own.
    pipes[w].Tell(std::to_string(w) + " " + std::to_string(100 + w) + "\n");
    pipes[w].Tell(std::to_string(w + 3) + " 100\n");
    pipes[w].EndInput();
  }
  std::vector<std::vector<RunResult>> made;
  for (WorkerPipes& worker : pipes) made.push_back(Runs(worker.Output()));
  for (std::size_t w = 0; w < pids.size(); ++w) {
    const int status = server.Wait(pids[w]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << w << ": " << status;
    ASSERT_EQ(made[w].size(), 2u) << w;
    EXPECT_EQ(made[w][0].run, int(w));
    EXPECT_EQ(made[w][0].seed, int(100 + w));
    EXPECT_EQ(made[w][1].run, int(w + 3));
    // The same seed, the same run, in whichever worker.
    EXPECT_EQ(made[w][1].best, made[0][1].best);
    EXPECT_EQ(made[w][1].log, made[0][1].log);
  }
}

TEST(WorkerServerTest, ADescriptorIsGivenAtItsNumber) {
  std::ifstream data(std::string(CORVANE_TEST_DATA) + "/ft06.dat");
  std::stringstream problem;
  problem << data.rdbuf();
  WorkerServer server(CORVANE_BATCH_PROGRAM);
  // Made after the server, which so does not have it.
  const MemoryFile file(problem.str());
  const int fd = std::stoi(file.Path().substr(file.Path().rfind('/') + 1));
  WorkerPipes pipes;
  std::vector<WorkerDescriptor> descriptors = pipes.Descriptors();
  descriptors.push_back({fd, fd});
  int error = -1;
  const pid_t pid =
      server
          .Fork(SetupOf(server),
                {"corvane-batch", "--file", file.Path(), "--generations", "5", "--selection", "roulette"},
                {descriptors}, error)
          .front();
  ASSERT_GT(pid, 0);
  pipes.Forked();
  pipes.Tell("0 7\n");
  pipes.EndInput();
  const std::vector<RunResult> runs = Runs(pipes.Output());
  EXPECT_EQ(server.Wait(pid), 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs.front().seed, 7);
}

TEST(WorkerServerTest, EachWorkersEndIsToldWhateverTheOrderTheyEndIn) {
  WorkerServer server(CORVANE_BATCH_PROGRAM);
  std::vector<WorkerPipes> pipes(2);
  int error = -1;
  const std::vector<pid_t> pids =
      server.Fork(SetupOf(server), kRunsOfFt06, {pipes[0].Descriptors(), pipes[1].Descriptors()}, error);
  ASSERT_EQ(pids.size(), 2u);
  for (WorkerPipes& worker : pipes) worker.Forked();
  // The first ends at once, given no run; the second is killed while it
  // waits for one. Their ends are waited for the other way round.
  pipes[0].EndInput();
  EXPECT_EQ(pipes[0].Output(), "");
  kill(pids[1], SIGKILL);
  const int killed = server.Wait(pids[1]);
  EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
  const int ended = server.Wait(pids[0]);
  EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << ended;
}

TEST(WorkerServerTest, WorkersEndWithTheirServerAndCountAsKilled) {
  WorkerServer server(CORVANE_BATCH_PROGRAM);
  WorkerPipes pipes;
  int error = -1;
  const pid_t pid = server.Fork(SetupOf(server), kRunsOfFt06, {pipes.Descriptors()}, error).front();
  ASSERT_GT(pid, 0);
  pipes.Forked();
  kill(server.Pid(), SIGKILL);
  // The worker, given no run and its input still open, ends too.
  EXPECT_EQ(pipes.Output(), "");
  const int status = server.Wait(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

}  // namespace
