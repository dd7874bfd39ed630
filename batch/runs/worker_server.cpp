#include "batch/runs/worker_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>

#include "batch/posix/signal_watch.h"
#include "batch/runs/worker_messages.h"

extern char** environ;

namespace {

// The socket to the server this process forked and its process id, or -1.
int forked_server = -1;
pid_t forked_server_pid = -1;

// A request: its header carries the descriptors and the length of the
// text that follows: the numbers the descriptors take in the worker, the
// setup and the arguments, each ended by a zero.
struct Header {
  std::uint32_t length;
};
// The most descriptors a worker is given.
constexpr std::size_t kMostDescriptors = 64;

// A stream socket may take only part of the data, so this goes on until all of it is sent.
// MSG_NOSIGNAL makes a closed peer a false return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= std::size_t(sent);
  }
  return true;
}

// The end of the stream before size bytes is a failure, even when part of data has been filled.
bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= std::size_t(got);
  }
  return true;
}

struct Request {
  std::vector<WorkerDescriptor> descriptors;  // fd: as received here
  std::string setup;
  std::vector<std::string> args;
  // The server drops its copies once the worker is forked: a pipe's write end left open here would
  // keep its reader from ever seeing the end.
  void Close() {
    for (const WorkerDescriptor& descriptor : descriptors) close(descriptor.fd);
    descriptors.clear();
  }
};

// The next request; false at the end of the socket or on what is not one.
bool Receive(int socket, Request& request) {
  Header header{};
  iovec part{&header, sizeof header};
  alignas(cmsghdr) char control[CMSG_SPACE(kMostDescriptors * sizeof(int))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got;
  while ((got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  // The one buffer is just the header's size, so the text stays in the socket for ReadAll. Zero
  // bytes here is the usual end: the other side closed its socket.
  if (got != ssize_t(sizeof header)) return false;
  std::vector<int> fds;
  for (cmsghdr* given = CMSG_FIRSTHDR(&message); given; given = CMSG_NXTHDR(&message, given)) {
    if (given->cmsg_level != SOL_SOCKET || given->cmsg_type != SCM_RIGHTS) continue;
    // cmsg_len counts the control header too: with 4-byte ints, three descriptors leave 12 bytes
    // after CMSG_LEN(0) is taken off, so 12 / 4 = 3.
    fds.resize((given->cmsg_len - CMSG_LEN(0)) / sizeof(int));
    std::memcpy(fds.data(), CMSG_DATA(given), fds.size() * sizeof(int));
  }
  std::string text(header.length, '\0');
  if (!ReadAll(socket, text.data(), text.size())) return false;
  std::vector<std::string> fields;
  for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    fields.push_back(text.substr(start, end - start));
  // Beyond one number for each descriptor there must be the setup and at least one argument, the
  // program's name.
  if (fields.size() < fds.size() + 2) return false;
  // Number and descriptor are matched by position alone, in the order Fork wrote both.
  for (std::size_t i = 0; i < fds.size(); ++i) request.descriptors.push_back({std::stoi(fields[i]), fds[i]});
  request.setup = fields[fds.size()];
  request.args.assign(fields.begin() + std::ptrdiff_t(fds.size()) + 1, fields.end());
  return true;
}

using Notice = WorkerServer::Notice;
enum NoticeKind : std::int32_t { kForked = 0, kEnded = 1 };

// The worker, in the process forked by the server.
[[noreturn]] void BecomeWorker(int socket, int children, Request& request, WorkerMain main) {
  // A worker holding a copy of the socket would keep the served process from seeing that the
  // server is gone.
  close(socket);
  close(children);
  // The fork inherits the mask with SIGCHLD blocked by Serve; main is to start with no signal
  // blocked.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Each descriptor to its number, first all above those numbers so that
  // none is put where another still is.
  int above = 0;
  // For the numbers 0, 1, 2 and 7, above becomes 8. Every descriptor is first moved to 8 or
  // higher, so the dup2 calls below cannot overwrite one still to be placed.
  for (const WorkerDescriptor& descriptor : request.descriptors)
    above = std::max(above, descriptor.number + 1);
  for (WorkerDescriptor& descriptor : request.descriptors) {
    const int moved = fcntl(descriptor.fd, F_DUPFD_CLOEXEC, above);
    close(descriptor.fd);
    descriptor.fd = moved;
  }
  for (const WorkerDescriptor& descriptor : request.descriptors) {
    // dup2 leaves close-on-exec off on the new number, so programs the worker starts can inherit
    // it.
    dup2(descriptor.fd, descriptor.number);
    close(descriptor.fd);
  }
  setenv(kWorkerVariable, request.setup.c_str(), 1);
  std::exit(main(request.args));
}

[[noreturn]] void Serve(int socket, WorkerMain main) {
  // The workers take their own standard input and output; the server holds
  // none of the program's.
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  close(null);
  // The ending signals (a Ctrl-C reaches the whole process group) are the
  // program's and the workers' to take: the server stays to reap its
  // workers and tell how they ended, and ends when the program does.
  sigset_t blocked = EndingSignals();
  sigaddset(&blocked, SIGCHLD);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  const int children = signalfd(-1, &child, SFD_CLOEXEC);
  std::set<pid_t> workers;  // forked, not yet reaped
  auto tell = [socket](const Notice& notice) {
    return SendAll(socket, reinterpret_cast<const char*>(&notice), sizeof notice);
  };
  for (;;) {
    pollfd watched[] = {{socket, POLLIN, 0}, {children, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[1].revents != 0) {
      signalfd_siginfo info;
      [[maybe_unused]] const ssize_t got = read(children, &info, sizeof info);
      int status = 0;
      bool told = true;
      for (pid_t ended; (ended = waitpid(-1, &status, WNOHANG)) > 0;) {
        workers.erase(ended);
        told = told && tell({kEnded, ended, status});
      }
      if (!told) break;
    }
    if (watched[0].revents == 0) continue;
    Request request;
    if (!Receive(socket, request)) break;
    const pid_t worker = fork();
    if (worker == 0) BecomeWorker(socket, children, request, main);
    if (worker > 0) workers.insert(worker);
    const Notice forked{kForked, worker < 0 ? -1 : worker, worker < 0 ? errno : 0};
    request.Close();
    if (!tell(forked)) break;
  }
  // The program is gone or done: the workers it left, if any, go before the
  // server, which reaps them.
  for (const pid_t worker : workers) kill(worker, SIGKILL);
  for (const pid_t worker : workers)
    while (waitpid(worker, nullptr, 0) < 0 && errno == EINTR) {
    }
  _exit(0);
}

// A server ends with the process it serves, even by SIGKILL; one whose
// process ended before this line is no longer its child.
void TieToParent(pid_t parent) {
  // The signal is set before the parent is checked: a parent that ends between the two lines is
  // still noticed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
}

}  // namespace

std::vector<WorkerDescriptor> InheritedDescriptors() {
  std::vector<WorkerDescriptor> inherited;
  DIR* const folder = opendir("/proc/self/fd");
  if (!folder) return inherited;
  while (const dirent* entry = readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    // The entries "." and ".." become 0 in atoi and drop out here with the standard descriptors.
    // The folder's own descriptor is closed again below, so it is left out as well.
    if (fd <= STDERR_FILENO || fd == dirfd(folder)) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) inherited.push_back({fd, fd});
  }
  closedir(folder);
  return inherited;
}

std::optional<int> ServeWhenServer(WorkerMain main) {
  const char* text = std::getenv(kServerVariable);
  if (!text) return std::nullopt;
  std::istringstream in(text);
  pid_t parent = 0;
  int socket = -1;
  if (!(in >> parent >> socket)) return 2;
  // Otherwise a program started by a worker would inherit the variable and take itself for a
  // server.
  unsetenv(kServerVariable);
  TieToParent(parent);
  Serve(socket, main);
}

void EndWorkerServer() {
  if (forked_server_pid < 0) return;
  // The end of its socket ends it.
  close(forked_server);
  while (waitpid(forked_server_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  forked_server = forked_server_pid = -1;
}

void ForkWorkerServer(WorkerMain main) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  // Taken before the fork, so that the child can tell whether its parent is still this process.
  const pid_t parent = getpid();
  const pid_t server = fork();
  if (server == 0) {
    close(ends[0]);
    TieToParent(parent);
    Serve(ends[1], main);
  }
  close(ends[1]);
  if (server < 0) {
    close(ends[0]);
    return;
  }
  forked_server = ends[0];
  forked_server_pid = server;
}

WorkerServer::WorkerServer(const std::string& program) {
  // The forked server is shared: own_ stays false, so the destructor leaves it running for the
  // next WorkerServer.
  if (forked_server >= 0) {
    socket_ = forked_server;
    pid_ = forked_server_pid;
    return;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    start_error_ = errno;
    return;
  }
  // The server's end as descriptor 3, which the spawn leaves open; moved
  // first when it is 3 already, which a dup2 onto itself would leave to be
  // closed on exec.
  constexpr int kServerEnd = 3;
  if (ends[1] == kServerEnd) {
    const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kServerEnd + 1);
    close(ends[1]);
    ends[1] = moved;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], kServerEnd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  // envp points into these strings, so they must stay unchanged until posix_spawn returns. An
  // older value of the variable is dropped, leaving just one in the list.
  std::vector<std::string> environment;
  const std::string setting = std::string(kServerVariable) + "=";
  for (char** variable = environ; *variable; ++variable)
    if (!std::string_view(*variable).starts_with(setting)) environment.emplace_back(*variable);
  environment.push_back(setting + std::to_string(getpid()) + " " + std::to_string(kServerEnd));
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string name = "corvane-batch";
  char* argv[] = {name.data(), nullptr};
  start_error_ = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With this copy closed, the server's end is the server's alone, and reading socket_ ends when
  // the server does.
  close(ends[1]);
  if (start_error_ != 0) {
    close(ends[0]);
    pid_ = -1;
    return;
  }
  socket_ = ends[0];
  own_ = true;
}

WorkerServer::~WorkerServer() {
  if (!own_) return;
  // The end of its socket ends it.
  close(socket_);
  // The socket is closed first because Serve returns from its loop only then; waiting before that
  // would block.
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::vector<pid_t> WorkerServer::Fork(const std::string& setup, const std::vector<std::string>& args,
                                      const std::vector<std::vector<WorkerDescriptor>>& workers, int& error) {
  error = 0;
  std::vector<pid_t> pids(workers.size(), -1);
  if (socket_ < 0) {
    error = start_error_;
    return pids;
  }
  // Every request first, then the answers: the server forks one worker
  // after another without waiting for this process to be scheduled.
  std::size_t sent = 0;
  // sent counts the requests that went out whole, which is the number of answers to expect. After
  // a failure the workers not asked for keep the pid -1.
  for (; sent < workers.size(); ++sent) {
    const std::vector<WorkerDescriptor>& descriptors = workers[sent];
    if (descriptors.size() > kMostDescriptors) {
      error = EMFILE;
      break;
    }
    std::string text;
    // Numbers 0 and 1 give "0", "1", then the setup and the arguments, each with its zero. No
    // setup or argument may contain a zero itself, as Receive splits there.
    for (const WorkerDescriptor& descriptor : descriptors) text += std::to_string(descriptor.number) + '\0';
    text += setup + '\0';
    for (const std::string& arg : args) text += arg + '\0';
    Header header{std::uint32_t(text.size())};
    iovec part{&header, sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(kMostDescriptors * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    // The buffer has room for kMostDescriptors; the length is cut to those really given.
    message.msg_controllen = CMSG_SPACE(descriptors.size() * sizeof(int));
    cmsghdr* fds = CMSG_FIRSTHDR(&message);
    fds->cmsg_level = SOL_SOCKET;
    fds->cmsg_type = SCM_RIGHTS;
    fds->cmsg_len = CMSG_LEN(descriptors.size() * sizeof(int));
    for (std::size_t i = 0; i < descriptors.size(); ++i)
      std::memcpy(CMSG_DATA(fds) + i * sizeof(int), &descriptors[i].fd, sizeof(int));
    ssize_t header_sent;
    while ((header_sent = sendmsg(socket_, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (header_sent != ssize_t(sizeof header) || !SendAll(socket_, text.data(), text.size())) {
      error = EPIPE;
      break;
    }
  }
  // The server handles requests one after another, so the n-th kForked belongs to workers[n].
  // Notices of earlier workers that ended may come in between; ReadNotice has stored them and they
  // are not counted.
  for (std::size_t answered = 0; answered < sent;) {
    Notice notice{};
    if (!ReadNotice(notice)) {
      error = EPIPE;
      break;
    }
    if (notice.kind != kForked) continue;
    pids[answered++] = notice.pid;
    if (notice.pid < 0 && error == 0) error = notice.value;
  }
  return pids;
}

bool WorkerServer::ReadNotice(Notice& notice) {
  if (!ReadAll(socket_, reinterpret_cast<char*>(&notice), sizeof notice)) return false;
  if (notice.kind == kEnded) ended_[notice.pid] = notice.value;
  return true;
}

// To be called once for each worker: the entry is erased, so that a later worker with the same
// process id is not taken for ended. Other workers' ends read on the way stay in ended_ for their
// own Wait.
int WorkerServer::Wait(pid_t worker) {
  Notice notice{};
  while (!ended_.count(worker))
    if (!ReadNotice(notice)) return SIGKILL;
  const int status = ended_[worker];
  ended_.erase(worker);
  return status;
}
