// The exception family that event handlers may raise. DispatchEvent shows
// any std::exception that escapes a handler, these among them, in the error
// box.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A text that is not a number of the kind asked for.
class EConvertError : public Exception {
  using Exception::Exception;
};

// A file that cannot be created for writing.
class EFCreateError : public Exception {
  using Exception::Exception;
};

// A clipboard that cannot take the data.
class EClipboardException : public Exception {
  using Exception::Exception;
};

// Replaces the first "%s" of a message pattern with the given text.
std::string FormatMessage(const std::string& pattern, const std::string& argument);

// A message as the error box shows it: with "." added unless its last
// character sorts at or below ".".
std::string ExceptionBoxText(const std::string& message);
