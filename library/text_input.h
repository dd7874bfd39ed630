// Text input read line by line within fixed bounds, from a file or from
// memory, so that no input can make a reader hang or hold more than the
// bounds allow.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// Input that cannot be read or is not what the reader takes; the text names
// the input and says why.
class InputError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LineLimits {
  std::size_t max_line;   // bytes of one line, its "\n" not counted
  std::size_t max_total;  // bytes of the whole input; 0 for no bound
};

// Gets each line without its "\n" (a "\r" before it stays), numbered from 1;
// returns false to stop reading.
using LineHandler = std::function<bool(long long number, std::string_view line)>;

// Reads the file's lines into on_line, stopping as soon as it returns false.
// A UTF-8 byte-order mark opening the file is dropped. Regular files, pipes
// and sockets are read; a directory, a device (which may never end) or a file
// that cannot be opened is refused, a line or a whole input beyond the limits
// too, each with its reason. Raises InputError, or what on_line raises.
void ReadFileLines(const std::string& path, LineLimits limits, const LineHandler& on_line);

// The same reading of a text held in memory; name stands for the path in
// messages.
void ReadTextLines(std::string_view text, const std::string& name, LineLimits limits,
                   const LineHandler& on_line);

// The file's lines as ReadFileLines reads them, each ended by "\n": its text
// within the limits, a byte-order mark dropped. Raises InputError.
std::string ReadFileText(const std::string& path, LineLimits limits);
