// What the command line's reader shares with the experiment model it fills:
// the error that refuses a command line, and the words that name the
// selection methods.
#pragma once

#include <stdexcept>

// A command line that cannot be carried out; the text says why.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The selection methods' names on the command line, by SelectionMethodIndex.
inline constexpr const char* kSelectionNames[3] = {"roulette", "tournament", "random"};
