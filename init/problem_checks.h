// The checks that keep a problem the grid describes within what a run can
// hold: its size, its machine numbers, the operations per machine and the
// total processing time.
#pragma once

#include <string>

class TStringGrid;

// "" when the grid's problem can run; otherwise the message that refuses it.
// Walks the cells with the CellScanner that TJspProblem::ReadFromGrid uses.
std::string ProblemGridDefect(const TStringGrid& grid);
