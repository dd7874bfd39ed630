// The ending signals caught while runs are made, the write signals ignored,
// and threads that leave the signals to the thread that watches.
#include "batch/posix/signal_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace {

void Counted(int) {}

TEST(SignalWatchTest, TheFirstEndingSignalIsKeptAndWakesAPoll) {
  struct sigaction own {
  }, before{};
  own.sa_handler = Counted;
  sigemptyset(&own.sa_mask);
  sigaction(SIGTERM, &own, &before);
  {
    const SignalWatch watch;
    EXPECT_EQ(watch.Caught(), 0);
    pollfd wake{watch.Descriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&wake, 1, 0), 0);
    raise(SIGINT);
    raise(SIGHUP);
    EXPECT_EQ(watch.Caught(), SIGINT);
    EXPECT_EQ(poll(&wake, 1, 0), 1);
  }
  // The handlers there before the watch are back, the watch's gone.
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, Counted);
  sigaction(SIGTERM, &before, nullptr);
  const SignalWatch next;
  EXPECT_EQ(next.Caught(), 0);
}

TEST(SignalWatchTest, ASignalIgnoredFromTheStartStaysIgnored) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGHUP, &ignore, &before);
  {
    const SignalWatch watch;  // as under nohup
    raise(SIGHUP);
    EXPECT_EQ(watch.Caught(), 0);
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGHUP, &before, nullptr);
}

TEST(SignalWatchTest, AWriteToAClosedPipeFailsWhileWriteSignalsAreIgnored) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  {
    const WriteSignalsIgnored write_signals;
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  close(ends[1]);
  struct sigaction after {};
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(SignalWatchTest, AThreadStartedWithSignalsBlockedLeavesThemToItsStarter) {
  sigset_t starter_before;
  pthread_sigmask(SIG_SETMASK, nullptr, &starter_before);
  bool all_blocked = false;
  ThreadWithSignalsBlocked([&] {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    all_blocked = true;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1})
      all_blocked &= sigismember(&mask, signal) == 1;
  }).join();
  EXPECT_TRUE(all_blocked);
  sigset_t starter_after;
  pthread_sigmask(SIG_SETMASK, nullptr, &starter_after);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    EXPECT_EQ(sigismember(&starter_after, signal), sigismember(&starter_before, signal)) << signal;
  // The signals a worker blocks while it writes a file are the watched ones.
  const sigset_t ending = EndingSignals();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) EXPECT_EQ(sigismember(&ending, signal), 1) << signal;
  EXPECT_EQ(sigismember(&ending, SIGPIPE), 0);
}

}  // namespace
