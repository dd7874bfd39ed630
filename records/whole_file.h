// Files read whole, each read checked: the one way an experiment's records
// and claims are read. Plain POSIX.
#pragma once

#include <cstddef>
#include <string>

struct WholeFile {
  std::string text;  // the bytes read
  int error = 0;     // 0 when the file was read to its end; else the errno of the failure
};

WholeFile ReadWholeFile(const std::string& path);

// A small file (a claim) read whole without following what is at its name:
// error ELOOP for a symbolic link there, EINVAL for anything else that is
// not a regular file (a named pipe is not waited for), EFBIG for a file of
// more than limit bytes; nothing of any of them read.
WholeFile ReadFileAtName(const std::string& path, std::size_t limit);

// Whether the two names are one file, a link at either name taken as
// itself, not as the file it leads to.
bool SameFileAtNames(const std::string& a, const std::string& b);
