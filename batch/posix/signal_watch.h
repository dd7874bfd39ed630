// The signals that ask the program to end (SIGINT, SIGTERM, SIGHUP), caught
// while runs are made so that the parent can end its workers, print the
// runs already finished and exit with 128 + the signal's number.
#pragma once

#include <csignal>
#include <functional>
#include <thread>

class SignalWatch {
 public:
  // Catches the three signals until destroyed, those not ignored from the
  // start; one watch at a time.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The first signal caught, or 0.
  int Caught() const;
  // Becomes readable when a signal is caught, for poll().
  int Descriptor() const;

 private:
  struct sigaction previous_[3];
};

// While it lives, a write to a closed pipe or beyond the file size limit
// (ulimit -f) fails with EPIPE or EFBIG, which the program reports, instead
// of ending the program by SIGPIPE or SIGXFSZ in the middle of a file.
class WriteSignalsIgnored {
 public:
  WriteSignalsIgnored();
  ~WriteSignalsIgnored();
  WriteSignalsIgnored(const WriteSignalsIgnored&) = delete;
  WriteSignalsIgnored& operator=(const WriteSignalsIgnored&) = delete;

 private:
  struct sigaction previous_[2];
};

// The signals a watch catches, for the worker processes, which block them
// while they write a file so that they never leave half of one.
sigset_t EndingSignals();

// A thread that runs work with every signal blocked, so that the signals stay
// with the thread that watches for them.
std::thread ThreadWithSignalsBlocked(std::function<void()> work);
