/*
 * Takes a problem's name from a path's stem and joins chart names from their parts as given,
 * adding the dot before the extension.
 */
#include "library/chart_names.h"

#include <filesystem>

std::string ProblemNameOfPath(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  return stem.empty() ? "problem" : stem;
}

std::string ChartFileName(const std::string& problem, int seed, const std::string& chart,
                          const std::string& extension) {
  return problem + "-s" + std::to_string(seed) + "-" + chart + "." + extension;
}
