// The lines a run leaves in the window's log: the end message, then the
// final report. The window writes them into its log; a run of the engine
// gives them as its log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGaOperation;

// The end message: the generation that reached the benchmark's optimum, or
// the end of all generations; then an empty line.
std::vector<std::string> EndMessageLines(bool optimum_found, std::int32_t last_generation);

// The report after the end message: the seed, the problem's size, the best
// chromosome, the generation that first reached it and its makespan.
std::vector<std::string> ResultReportLines(std::int32_t seed, std::int32_t jobs, std::int32_t machines,
                                           const TGaOperation& ga);
