/*
 * Checks two optional bounds one after the other, the lower first, and then against each other. A
 * bound that was not given stays empty and takes no part in the comparison.
 */
#include "python/src/batch_rules.h"

#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/whole_number.h"

namespace batch_rules {

OwnBounds GiveBounds(const GivenBound& lower, const GivenBound& upper, const std::string& bundled,
                     std::int32_t bundled_lower, std::int32_t bundled_upper) {
  std::optional<std::int32_t> bound[2];
  const GivenBound* given[2] = {&lower, &upper};
  for (int i = 0; i < 2; ++i) {
    if (!given[i]->text) continue;
    const std::string& option = given[i]->option;
    // Reached only for a bound that was given, so a bundled problem without either option passes.
    if (!bundled.empty())
      throw UsageError(option + ": " + bundled + " carries its best known bounds (lower " +
                       std::to_string(bundled_lower) + ", upper " + std::to_string(bundled_upper) + "); " +
                       option + " is for a problem of one's own");
    // The upper limit is the largest int32, which the cast still holds.
    bound[i] = std::int32_t(WholeNumber(option, *given[i]->text, 1, 2147483647));
  }
  // Equal bounds pass, as for a problem whose optimum is known.
  if (bound[0] && bound[1] && *bound[0] > *bound[1])
    throw UsageError(lower.option + " " + std::to_string(*bound[0]) + " is above " + upper.option + " " +
                     std::to_string(*bound[1]));
  return {bound[0], bound[1]};
}

}  // namespace batch_rules
