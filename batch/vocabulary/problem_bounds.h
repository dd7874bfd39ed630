// The best known bounds of a problem's makespan, where they come from, and
// the bound its runs' gaps are taken to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ProblemBounds {
  std::optional<std::int32_t> lower, upper;
  std::optional<bool> closed;  // the optimum is proven: the two are equal
  // Where they come from: kBundledBoundsSource, kLargeSetBoundsSource
  // (library/bounds_file.h), the absolute path of a --bounds file, or
  // kGivenBoundsSource; empty when none is known.
  std::string source{};
  // The dates of the records the bounds are from, YYYY-MM-DD; empty where
  // not known.
  std::string lower_date{}, upper_date{};
  // The absolute path of the --bounds file given, whether or not it names
  // the problem; empty without one.
  std::string file{};
  // The file's bounds differ from those Corvane carries for the instance:
  // its runs are another experiment's.
  bool replaced = false;
  // For a problem without known bounds, its trivial lower bound
  // (library/gap.h), which its gaps are taken to.
  std::optional<std::int64_t> trivial_lower{};

  bool Known() const { return lower || upper; }
  // The bound gaps are taken to: the upper bound, or else the trivial lower
  // bound; none for a problem with a lower bound only.
  std::optional<std::int64_t> GapBound() const {
    if (upper) return *upper;
    return trivial_lower;
  }
  bool GapToTrivialLowerBound() const { return !upper && trivial_lower; }
};

// The source of bounds given for a problem of one's own (--lower-bound,
// --upper-bound, or the experiment file's keys).
inline constexpr const char* kGivenBoundsSource = "given";
