// Reads a problem data file into the problem grid: one row per "[...]" in the
// file, each "machine,time," pair of it as one cell "machine,time,".
#pragma once

#include "platform/text_file.h"

class TStringGrid;

// The refusal of a number the digit buffer cannot hold.
inline constexpr const char* kTooManyDigitsMessage = "問題データの数値は 9 桁以下にしてください";

// Reads the file into the problem grid and returns true. A file with a
// number of more than 9 digits inside a row is refused: the message is shown,
// the grid keeps its counts and every cell, and the result is false.
bool ReadProblemFile(TTextFile& file, TStringGrid& grid);
