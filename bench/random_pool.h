// Chromosomes for the decode benchmarks: too many for the branch predictor
// to learn, the same in every build.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "init/jsp_problem.h"

// count random orders of the block pattern of the current problem, one
// after another.
inline std::vector<std::int32_t> RandomPool(int count) {
  const int jobs = JspProblem->JobNum, machines = JspProblem->MachineNum;
  std::vector<std::int32_t> genes;
  for (int j = 0; j < jobs; ++j) genes.insert(genes.end(), machines, j);
  std::mt19937 random(20261222);
  std::vector<std::int32_t> pool;
  pool.reserve(std::size_t(count) * genes.size());
  for (int i = 0; i < count; ++i) {
    std::shuffle(genes.begin(), genes.end(), random);
    pool.insert(pool.end(), genes.begin(), genes.end());
  }
  return pool;
}

// 4096 chromosomes, 512 of the 50 x 50 instance.
inline int PoolSize(const char* problem) { return std::string_view(problem) == "50x50" ? 512 : 4096; }
