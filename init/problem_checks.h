// The checks that keep a problem the grid describes within what a run can
// hold: its size, its machine numbers, the operations per machine and the
// total processing time.
#pragma once

#include <string>

#include "init/jsp_problem.h"

class GridTexts;

// "" when the grid's problem can run in a problem of the room; otherwise the
// message that refuses it. The window's room holds 50 jobs and machines and
// 50 operations on a machine; a sized one any number of them. Walks the
// cells with the CellScanner that TJspProblem::ReadFromGrid uses.
std::string ProblemGridDefect(const GridTexts& grid, ProblemRoom room = ProblemRoom::kWindow);
