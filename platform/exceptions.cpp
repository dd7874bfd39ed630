#include "platform/exceptions.h"

std::string FormatMessage(const std::string& pattern, const std::string& argument) {
  std::string result = pattern;
  const auto at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, argument);
  return result;
}

std::string ExceptionBoxText(const std::string& message) {
  if (message.empty()) return message;
  // The last character starts at the last byte that does not continue a
  // UTF-8 sequence. A byte below 0x80 is that character; any other starts
  // a character above "." (or stands for the replacement of a malformed one,
  // also above it).
  std::size_t start = message.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(message[start]) & 0xC0) == 0x80) --start;
  return static_cast<unsigned char>(message[start]) > '.' ? message + "." : message;
}
