// The rules of corvane-batch's command line that the Python module applies
// to its arguments, with the batch's messages: whole numbers, the seed, the
// selection methods' names, the budgets, the bounds of a problem of one's
// own, the bytes of a problem data file, and the order of merged records.
// They live in batch/ today, which links the window; these are faithful
// copies to be replaced by the engine's once the batch's rules move there.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/run_budget.h"
#include "records/run_record.h"

namespace batch_rules {

// A value the batch refuses; the text is its message, naming the option.
class Refused : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The selection methods by SelectionMethodIndex, as --selection names them.
inline constexpr const char* kSelectionNames[3] = {"roulette", "tournament", "random"};

// Blanks (spaces, tabs) around it allowed, one sign, then digits only;
// nothing when it is no whole number or lies outside 64 bits.
std::optional<std::int64_t> ReadWholeNumber(const std::string& text);
// "OPTION needs a whole number from LOW to HIGH, not 'TEXT'" unless it is one.
std::int64_t WholeNumber(const std::string& option, const std::string& text, std::int64_t low,
                         std::int64_t high);

// --selection: "OPTION is roulette, tournament or random, not 'NAME'".
std::int32_t SelectionOf(const std::string& option, const std::string& name);

// --target N|ub|lb, --stagnation G, --max-evaluations N, --time-limit SECONDS.
enum class Budget { Target, Stagnation, MaxEvaluations, TimeLimit };
void SetBudget(Budgets& budgets, Budget budget, const std::string& option, const std::string& text);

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

// The bytes of a problem data file as --file reads them: up to the text's
// end mark (0x1A), within the bound of an instance file. Raises InputError.
std::string ProblemFileBytes(const std::string& path);

// The records in merge's order: each experiment in the order its first
// record comes, its runs by index, each run once (the first record of it).
// duplicates receives, for every other record of a run, the two sources.
std::vector<std::size_t> MergedOrder(const std::vector<RunRecord>& records,
                                     std::vector<std::pair<std::string, std::string>>& duplicates);

}  // namespace batch_rules
