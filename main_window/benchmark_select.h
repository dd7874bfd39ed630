// Writes a built-in benchmark instance into the problem grid.
#pragma once

#include <cstdint>

// Index 0, 1 or 2: the grid takes the instance's size and every cell of it
// the text "machine,time,". Any other index changes nothing.
void SetBenchmark(std::int32_t index);

struct BenchmarkInstance;
// Writes a problem into the grid the same way: the grid takes its size and
// every cell of it the text "machine,time,".
void ShowProblemInGrid(const BenchmarkInstance& instance);
