// The rule of corvane-batch's bounds of a problem of one's own, which the
// Python module applies with the batch's messages where the batch's own is
// bound to its experiments; the rest of its rules (whole numbers, the
// selection's names, the budgets) are the batch's vocabulary itself.
// Refusals are UsageErrors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace batch_rules {

// --lower-bound and --upper-bound of a problem of one's own: whole numbers
// from 1, the lower not above the upper. bundled names the problem when it
// carries bounds of its own, which are then refused.
struct GivenBound {
  std::string option;
  std::optional<std::string> text;
};
struct OwnBounds {
  std::optional<std::int32_t> lower, upper;
};
OwnBounds GiveBounds(const GivenBound& lower, const GivenBound& upper, const std::string& bundled,
                     std::int32_t bundled_lower, std::int32_t bundled_upper);

}  // namespace batch_rules
