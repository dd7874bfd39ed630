// Files written whole or not at all, and the checks, made before anything
// is done, that they can be: the one way every program of Corvane writes a
// file. Plain POSIX: no Qt.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// An output that cannot be written; the text names it and says why.
class OutputError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the text as the file at path: into a new file beside it, renamed
// over it once complete, so that a failure leaves the file that was there
// untouched and no fragment. A symbolic link is followed; a device or a
// named pipe is written straight into. So is the file that standard output
// or standard error is open on for writing (/dev/stdout, or the file the
// shell redirected it into, by any name): the text goes through that
// descriptor, after what the program wrote to it before and ahead of what
// it writes later, so that both stay in the file whole; a program flushes
// its buffered standard output first. Raises OutputError.
void WriteOutputFile(const std::string& path, std::string_view text);

// Raises OutputError unless WriteOutputFile could write path: a file is
// created beside it and removed again, nothing else changes.
void CheckOutputFile(const std::string& path);

// Makes the folder and every missing folder above it, as mkdir -p does,
// and checks that files can be made in it. Raises OutputError.
void MakeOutputFolder(const std::string& path);
