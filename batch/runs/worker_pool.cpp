#include "batch/runs/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>

#include "batch/runs/worker_messages.h"
#include "batch/runs/worker_server.h"
#include "ga_loop/random_source.h"
#include "platform/exit_status.h"

namespace {

std::string worker_program = "/proc/self/exe";

struct Worker {
  pid_t pid = -1;
  int commands = -1;  // write end of its standard input
  int records = -1;   // read end of its standard output
  WorkerMessageReader reader;
  std::optional<WorkerRun> current;  // the run it was given and has not reported
  bool broken = false;               // it sent what is not a record
};

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status))
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
           ")";
  return "ended with status " + std::to_string(WEXITSTATUS(status));
}

class Pool {
 public:
  Pool(const WorkerJob& job, const SignalWatch& watch, const WorkerEvents& events)
      : job_(job),
        watch_(watch),
        events_(events),
        server_(worker_program),
        setup_(WorkerSetupText({server_.Pid(), job.keep_generations, job.keep_schedules, job.problem_name})) {
    arguments_ = job.args;
    arguments_.insert(arguments_.begin(), "corvane-batch");
  }

  // Workers still there (an exception left Run) go with the pool.
  ~Pool() {
    for (Worker& worker : workers_) {
      kill(worker.pid, SIGKILL);
      Close(worker.commands);
      Close(worker.records);
      server_.Wait(worker.pid);
    }
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  WorkerOutcome Run() {
    if (!stopping_) StartWorkers(std::min(job_.jobs, int(job_.runs.size())));
    while (!workers_.empty()) Wait();
    std::sort(outcome_.finished.begin(), outcome_.finished.end(),
              [](const RunResult& a, const RunResult& b) { return a.run < b.run; });
    return std::move(outcome_);
  }

 private:
  void StartWorkers(int count) {
    struct Pipes {
      int commands[2], records[2];
    };
    std::vector<Pipes> pipes;
    std::vector<std::vector<WorkerDescriptor>> descriptors;
    const std::vector<WorkerDescriptor> inherited = InheritedDescriptors();
    for (int w = 0; w < count; ++w) {
      Pipes made{};
      if (pipe2(made.commands, O_CLOEXEC) != 0) break;
      if (pipe2(made.records, O_CLOEXEC) != 0) {
        close(made.commands[0]);
        close(made.commands[1]);
        break;
      }
      pipes.push_back(made);
      descriptors.push_back({{STDIN_FILENO, made.commands[0]},
                             {STDOUT_FILENO, made.records[1]},
                             {STDERR_FILENO, STDERR_FILENO}});
      descriptors.back().insert(descriptors.back().end(), inherited.begin(), inherited.end());
    }
    const int pipe_error = int(pipes.size()) < count ? errno : 0;
    int error = 0;
    const std::vector<pid_t> pids = server_.Fork(setup_, arguments_, descriptors, error);
    std::vector<Worker*> started;
    for (std::size_t w = 0; w < pipes.size(); ++w) {
      close(pipes[w].commands[0]);
      close(pipes[w].records[1]);
      if (pids[w] < 0) {
        close(pipes[w].commands[1]);
        close(pipes[w].records[0]);
        continue;
      }
      Worker& worker = workers_.emplace_back();
      worker.pid = pids[w];
      worker.commands = pipes[w].commands[1];
      worker.records = pipes[w].records[0];
      started.push_back(&worker);
    }
    for (Worker* worker : started) GiveNextRun(*worker);
    if (error != 0 || pipe_error != 0) CannotStart(error != 0 ? error : pipe_error);
  }

  void CannotStart(int error) {
    if (!stopping_) {
      events_.tell("corvane-batch: cannot start a worker process: " + std::string(std::strerror(error)));
      outcome_.failed += int(job_.runs.size() - next_run_);
    }
    stopping_ = true;
  }

  // The next run, or the end of its input when there is none to give.
  void GiveNextRun(Worker& worker) {
    while (!stopping_ && next_run_ < job_.runs.size() && events_.take &&
           !events_.take(job_.runs[next_run_].run))
      ++next_run_;
    if (stopping_ || next_run_ == job_.runs.size()) return Close(worker.commands);
    const WorkerRun& run = job_.runs[next_run_++];
    const std::string line = std::to_string(run.run) + " " + std::to_string(run.seed) + "\n";
    worker.current = run;
    // A worker that is gone cannot take it; the end of its records tells.
    [[maybe_unused]] const ssize_t written = write(worker.commands, line.data(), line.size());
  }

  void Wait() {
    // Once the workers are told to end, only their ends are waited for.
    std::vector<pollfd> watched = {{signal_ ? -1 : watch_.Descriptor(), POLLIN, 0}};
    for (const Worker& worker : workers_) watched.push_back({worker.records, POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return;
    if (watch_.Caught() && !signal_) EndAll(watch_.Caught());
    // The workers polled come first in the list; one started meanwhile
    // comes after them.
    auto worker = workers_.begin();
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents != 0 && !Read(*worker)) {
        worker = workers_.erase(worker);
      } else {
        ++worker;
      }
    }
  }

  void EndAll(int signal) {
    signal_ = signal;
    stopping_ = true;
    for (Worker& worker : workers_) {
      kill(worker.pid, SIGTERM);
      Close(worker.commands);
    }
  }

  // Takes what the worker sent; false once it has ended.
  bool Read(Worker& worker) {
    char buffer[65536];
    const ssize_t got = read(worker.records, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got > 0 && !worker.broken) {
      std::vector<RunResult> done;
      try {
        worker.reader.Take(buffer, std::size_t(got), done);
      } catch (const WorkerStreamError&) {
        worker.broken = true;
        kill(worker.pid, SIGKILL);
      }
      for (RunResult& run : done) {
        ++finished_;
        // The worker makes its next run while this one is taken in.
        worker.current.reset();
        GiveNextRun(worker);
        if (events_.finished)
          events_.finished(std::move(run));
        else
          outcome_.finished.push_back(std::move(run));
        events_.progress(finished_);
      }
    }
    if (got > 0) return true;
    Ended(worker);
    return false;
  }

  void Ended(Worker& worker) {
    Close(worker.records);
    Close(worker.commands);
    const int status = server_.Wait(worker.pid);
    if (signal_) return;  // ended by the signal, as asked
    // -1 for a worker that was killed or sent what is not a record.
    const int exit_status = !worker.broken && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const bool failed = exit_status != kDone;
    if (exit_status == kOutputFailed) {
      // It said which output; the run it may have been given is not made.
      outcome_.output_failed = true;
      stopping_ = true;
    } else if (exit_status == kMemoryExhausted) {
      // It said so, as the window says it before it ends; the run it may
      // have been given is not made, and no other is given out, as the
      // window ends the program.
      outcome_.memory_exhausted = true;
      stopping_ = true;
    } else if (worker.current) {
      ++outcome_.failed;
      const std::string reason =
          "its worker process " +
          (worker.broken ? std::string("sent what is not a record") : HowItEnded(status));
      events_.tell("corvane-batch: the run with seed " + std::to_string(worker.current->seed) +
                   " failed: " + reason);
      if (events_.failed) events_.failed(worker.current->run, reason);
    } else if (failed) {
      ++outcome_.failed;
      stopping_ = true;
      events_.tell("corvane-batch: a worker process " + HowItEnded(status));
    }
    // Another worker takes over the runs still to make.
    if (!stopping_ && next_run_ < job_.runs.size()) StartWorkers(1);
  }

  const WorkerJob& job_;
  const SignalWatch& watch_;
  const WorkerEvents& events_;
  WorkerServer server_;      // forks the workers, their parent
  const std::string setup_;  // the workers' kWorkerVariable
  std::vector<std::string> arguments_;
  std::list<Worker> workers_;  // a Worker stays in place while others come and go
  std::size_t next_run_ = 0;   // of job_.runs
  int finished_ = 0;
  bool stopping_ = false;  // no more runs are given out
  int signal_ = 0;         // the signal that ended the runs early, or 0
  WorkerOutcome outcome_;
};

}  // namespace

void SetWorkerProgram(std::string path) { worker_program = std::move(path); }

std::string WorkerProgram() {
  char resolved[PATH_MAX];
  return realpath(worker_program.c_str(), resolved) ? resolved : worker_program;
}

std::vector<WorkerRun> CountedRuns(int count, int first_seed) {
  std::vector<WorkerRun> runs;
  for (int run = 0; run < count; ++run) runs.push_back({run, (first_seed + run) % kSeedCount});
  return runs;
}

WorkerOutcome RunInWorkers(const WorkerJob& job, const SignalWatch& watch, const WorkerEvents& events) {
  const WriteSignalsIgnored write_signals;  // a worker may be gone when it is given a run
  return Pool(job, watch, events).Run();
}
