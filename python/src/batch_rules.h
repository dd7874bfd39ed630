// Two rules of corvane-batch that the Python module applies with the
// batch's messages, the bounds of a problem of one's own and the order of
// merged records, where the batch's own are bound to its experiments; the
// rest (whole numbers, the selection's names, the budgets) are the batch's
// vocabulary itself. Refusals are UsageErrors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/run_record.h"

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

// The records in merge's order: each experiment in the order its first
// record comes, its runs by index, each run once (the first record of it).
// duplicates receives, for every other record of a run, the two sources.
std::vector<std::size_t> MergedOrder(const std::vector<RunRecord>& records,
                                     std::vector<std::pair<std::string, std::string>>& duplicates);

}  // namespace batch_rules
