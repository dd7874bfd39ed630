// Names of the files a run's charts are saved as, after the problem and the
// seed, so that runs of different problems with the same seed keep apart.
#pragma once

#include <string>

// A problem's name for file names: the file's name without its folder and
// its last extension ("runs/la01.txt" gives "la01"); "problem" when that
// leaves nothing.
std::string ProblemNameOfPath(const std::string& path);

// "ft10-s1234-jobs.png" for the problem "ft10", seed 1234, the chart "jobs"
// and the extension "png".
std::string ChartFileName(const std::string& problem, int seed, const std::string& chart,
                          const std::string& extension);
