// Reads a problem data file into the problem grid: one row per "[...]" in the
// file, each "machine,time," pair of it as one cell "machine,time,".
#pragma once

#include "platform/text_file.h"

class TStringGrid;

// Reads the file into the problem grid and returns true. A file with a
// number of more than 9 digits inside a row is refused: the message is shown,
// the grid keeps its counts and every cell, and the result is false.
bool ReadProblemFile(TTextFile& file, TStringGrid& grid);
