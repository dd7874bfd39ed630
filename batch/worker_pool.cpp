/*
 * Shares numbered runs among worker processes, started from this same program with --worker and a
 * fixed list of runs, and gathers their results through pipes. RunInWorkers polls the workers'
 * outputs, and TakeRecords cuts the bytes received into records with ReadRecord. WriteRecord
 * produces the text that ReadRecord parses, so the two must change together. One failed worker
 * makes the whole call throw.
 */
#include "batch/worker_pool.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

struct Worker {
  pid_t pid = -1;
  int output = -1;       // read end of its standard output
  std::string received;  // bytes not yet made into records
};

Worker Start(const std::vector<std::string>& args) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("cannot make a pipe for a worker");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end becomes the worker's standard output; both original ends are then closed in the
  // worker.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Worker worker;
  const int failed = posix_spawn(&worker.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the write end still open here, read would never report the end of the worker's output.
  close(pipe_ends[1]);
  if (failed) {
    close(pipe_ends[0]);
    throw std::runtime_error("cannot start a worker process");
  }
  worker.output = pipe_ends[0];
  return worker;
}

// Takes the complete records out of what a worker sent so far.
void TakeRecords(Worker& worker, std::vector<RunResult>& results) {
  // A read can end in the middle of a record or hold several. Each pass parses from the start of
  // received and erases only what a whole record used; the rest waits for more bytes.
  for (;;) {
    std::istringstream in(worker.received);
    RunResult run;
    if (!ReadRecord(in, run)) return;
    results.push_back(std::move(run));
    const auto used = in.tellg();
    worker.received.erase(0, used < 0 ? worker.received.size() : std::size_t(used));
  }
}

}  // namespace

void WriteRecord(std::ostream& out, const RunResult& run) {
  out << "RUN " << run.run << ' ' << run.seed << ' ' << run.best << ' ' << run.generation << ' '
      << run.optimum_reached << ' ' << run.log.size() << ' ' << run.trace.size() << '\n';
  for (const std::string& line : run.log) out << line << '\n';
  char average[32];
  for (const GenerationPoint& point : run.trace) {
    // 17 significant digits are enough to read back exactly the same double.
    std::snprintf(average, sizeof average, "%.17g", point.average);
    out << point.generation << ' ' << point.best << ' ' << average << '\n';
  }
  out.flush();
}

// A record is complete only with all its lines; otherwise nothing is taken.
bool ReadRecord(std::istream& in, RunResult& run) {
  std::string header;
  // Reaching the end of the stream means the newline has not come yet: a header cut short could
  // still parse, with a wrong last number.
  if (!std::getline(in, header) || in.eof()) return false;
  std::istringstream fields(header);
  std::string tag;
  std::size_t log_lines = 0, generations = 0;
  if (!(fields >> tag >> run.run >> run.seed >> run.best >> run.generation >> run.optimum_reached >>
        log_lines >> generations) ||
      tag != "RUN")
    return false;
  run.log.resize(log_lines);
  for (std::string& line : run.log)
    if (!std::getline(in, line) || in.eof()) return false;
  run.trace.resize(generations);
  for (GenerationPoint& point : run.trace) {
    std::string line;
    if (!std::getline(in, line) || in.eof()) return false;
    std::istringstream values(line);
    if (!(values >> point.generation >> point.best >> point.average)) return false;
  }
  return true;
}

std::vector<RunResult> RunInWorkers(const std::vector<std::string>& args, int runs, int jobs,
                                    const std::function<void(int done)>& progress) {
  std::vector<Worker> workers;
  for (int w = 0; w < jobs && w < runs; ++w) {
    std::string share;
    // With 7 runs and 3 jobs the shares are "0,3,6", "1,4" and "2,5".
    for (int run = w; run < runs; run += jobs) share += (share.empty() ? "" : ",") + std::to_string(run);
    std::vector<std::string> command = args;
    command.insert(command.end(), {"--worker", share});
    workers.push_back(Start(command));
  }
  std::vector<RunResult> results;
  std::vector<pollfd> open;
  for (const Worker& worker : workers) open.push_back({worker.output, POLLIN, 0});
  std::size_t finished = 0;
  while (finished < workers.size()) {
    if (poll(open.data(), open.size(), -1) < 0) continue;
    for (std::size_t w = 0; w < workers.size(); ++w) {
      // poll ignores a descriptor of -1 and sets its revents to 0, so finished workers keep their
      // place and open[w] still matches workers[w]. POLLHUP can come with bytes left in the pipe,
      // so it leads to a read too.
      if (open[w].fd < 0 || !(open[w].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t got = read(open[w].fd, buffer, sizeof buffer);
      if (got > 0) {
        workers[w].received.append(buffer, std::size_t(got));
        const std::size_t before = results.size();
        TakeRecords(workers[w], results);
        if (results.size() != before) progress(int(results.size()));
      } else {
        close(open[w].fd);
        open[w].fd = -1;
        ++finished;
      }
    }
  }
  bool all_well = true;
  for (const Worker& worker : workers) {
    int status = 0;
    // Every output has ended by now, so no worker can be blocked on a full pipe while it is waited
    // for.
    waitpid(worker.pid, &status, 0);
    all_well &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The count also catches a worker that ended with status 0 but sent fewer records than its
  // share.
  if (!all_well || int(results.size()) != runs) throw std::runtime_error("a worker process failed");
  // Results came in order of arrival, which differs from one call to the next.
  std::sort(results.begin(), results.end(),
            [](const RunResult& a, const RunResult& b) { return a.run < b.run; });
  return results;
}
