// Worker processes forked, not started from the program file: a server
// process, forked by corvane-batch before it makes any thread or Qt state,
// forks each worker on request, so that a worker neither loads nor links
// the program and its libraries again. The workers are the server's
// children: it tells how each ended, and it ends with the process it serves,
// even by SIGKILL, which ends the workers with it (TakeWorkerSetup).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a forked worker runs, with the variable kWorkerVariable set: the
// program's main with these arguments (the first the program's name),
// returning its exit status.
using WorkerMain = int (*)(const std::vector<std::string>& args);

// Its value in a server started from the program file: the process that
// started it and the descriptor of the server's socket, as "1234 3".
inline constexpr const char* kServerVariable = "CORVANE_BATCH_SERVER";

// First thing in main: in a server started from the program file (the
// variable set), serves until the process that started it goes and returns
// the exit status; otherwise nothing.
std::optional<int> ServeWhenServer(WorkerMain main);
// Forks this process's own server now, while it has a single thread; if
// that fails, each WorkerServer starts one from the program file.
void ForkWorkerServer(WorkerMain main);
// Ends that server and reaps it, with any worker it still has, before the
// program ends; async-signal-safe, for a handler that ends the program.
void EndWorkerServer();

// A descriptor given to a worker, and the number it has there.
struct WorkerDescriptor {
  int number;
  int fd;
};
// The descriptors a program started from this process would inherit: those
// above standard error not closed on exec (a problem's memory file), each
// at its own number.
std::vector<WorkerDescriptor> InheritedDescriptors();

class WorkerServer {
 public:
  // The server ForkWorkerServer made, or else one started from the program
  // file at `program` and ended with this object.
  explicit WorkerServer(const std::string& program);
  ~WorkerServer();
  WorkerServer(const WorkerServer&) = delete;
  WorkerServer& operator=(const WorkerServer&) = delete;

  // The server's process id: the workers' parent (-1 when there is none).
  pid_t Pid() const { return pid_; }
  // Workers, one for each set of descriptors, each given its descriptors at
  // their numbers (standard input, output and error among them) and running
  // main(args) with kWorkerVariable set to setup: their process ids, -1 for
  // each that could not be forked, with the first error number in error.
  std::vector<pid_t> Fork(const std::string& setup, const std::vector<std::string>& args,
                          const std::vector<std::vector<WorkerDescriptor>>& workers, int& error);
  // Waits until the worker has ended: its status as waitpid gives it; a
  // worker whose server is gone counts as killed by SIGKILL.
  int Wait(pid_t worker);

  // What the server tells: a worker forked, or one that ended.
  struct Notice {
    std::int32_t kind;
    std::int32_t pid;    // the worker's; -1 when none could be forked
    std::int32_t value;  // forked: the error number or 0; ended: the status
  };

 private:
  // Reads what the server tells next, keeping an ended worker in ended_;
  // false when the server is gone.
  bool ReadNotice(Notice& notice);

  int socket_ = -1;
  pid_t pid_ = -1;
  bool own_ = false;  // started from the program file for this object
  int start_error_ = 0;
  std::map<pid_t, int> ended_;  // workers ended, not yet waited for: their status
};
