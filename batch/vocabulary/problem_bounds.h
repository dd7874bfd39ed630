// The best known bounds of a problem's makespan.
#pragma once

#include <cstdint>
#include <optional>

struct ProblemBounds {
  std::optional<std::int32_t> lower, upper;
  std::optional<bool> closed;  // the optimum is proven: the two are equal
  bool Known() const { return lower || upper; }
};
