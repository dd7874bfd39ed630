// Reads a problem data file into a grid's texts: one row per "[...]" in the
// file, each "machine,time," pair of it as one cell "machine,time,".
#pragma once

#include "platform/text_file.h"

class GridTexts;

// Reads the file into the grid's texts and returns null. A file with a
// number of more than 9 digits inside a row is refused: the grid keeps its
// counts and every cell, and the message that refuses it is returned.
const char* ReadProblemData(TTextFile& file, GridTexts& grid);

// ReadProblemData with its refusal shown in a message box, as "Read File"
// reads a file into the problem grid; true when the file was read. Defined
// with the window (main_window/).
bool ReadProblemFile(TTextFile& file, GridTexts& grid);
