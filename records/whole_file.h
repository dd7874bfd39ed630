// A file read whole, each read checked: the one way an experiment's
// records and claims are read. Plain POSIX.
#pragma once

#include <string>

struct WholeFile {
  std::string text;  // the bytes read
  int error = 0;     // 0 when the file was read to its end; else the errno of the failure
};

WholeFile ReadWholeFile(const std::string& path);
