/*
 * Turns the ending signals into a number to read and a descriptor to poll: the handler stores the
 * first signal caught and writes a byte to a pipe. Constructors save the actions they replace and
 * destructors put them back. The number and the pipe are shared by the whole process, so a second
 * watch would overwrite the first one's pipe.
 */
#include "batch/posix/signal_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kWatched[3] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kWriteSignals[2] = {SIGPIPE, SIGXFSZ};

volatile std::sig_atomic_t caught = 0;
int wake_pipe[2] = {-1, -1};

void Catch(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  if (caught == 0) caught = signal;
  const char byte = 1;
  // The pipe does not block: a full one makes this fail at once, and is readable already.
  [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalWatch::SignalWatch() {
  caught = 0;
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = Catch;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    sigaction(kWatched[i], nullptr, &previous_[i]);
    // A signal ignored from the start (nohup, a background job) stays so.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kWatched[i], &action, nullptr);
  }
}

SignalWatch::~SignalWatch() {
  // The old actions return before the pipe closes, so Catch cannot write to a closed or reused
  // descriptor.
  for (int i = 0; i < 3; ++i) sigaction(kWatched[i], &previous_[i], nullptr);
  for (int& fd : wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int SignalWatch::Caught() const { return caught; }
int SignalWatch::Descriptor() const { return wake_pipe[0]; }

WriteSignalsIgnored::WriteSignalsIgnored() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(kWriteSignals[i], &action, &previous_[i]);
}

WriteSignalsIgnored::~WriteSignalsIgnored() {
  for (int i = 0; i < 2; ++i) sigaction(kWriteSignals[i], &previous_[i], nullptr);
}

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kWatched) sigaddset(&signals, signal);
  return signals;
}

std::thread ThreadWithSignalsBlocked(std::function<void()> work) {
  // A thread starts with the signal mask of the thread that starts it.
  sigset_t all, before;
  sigfillset(&all);
  // Blocking before the thread exists leaves it no moment in which it could take a signal.
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread(std::move(work));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}
