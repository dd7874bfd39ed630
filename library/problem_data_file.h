// The window's problem data files ("Read File"'s form) as the programs
// beside the window read them from disk.
#pragma once

#include <string>

// The bytes of the problem data file up to the text's end mark (0x1A),
// where the window's reader stops, read once within the bound of an
// instance file (kMaxStandardText). Lines are only where the bytes are cut:
// the window's reader sees the same bytes, apart from a byte-order mark and
// a last line end, both outside any row. Raises InputError.
std::string ProblemDataFileBytes(const std::string& path);
