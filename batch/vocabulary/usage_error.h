// The error that refuses a command line or an experiment file: its text
// says what is wrong.
#pragma once

#include <stdexcept>

class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
