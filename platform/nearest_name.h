// The name a mistyped word most likely meant, for "did you mean ...?" hints.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The nearest of the names to the word by edit distance, or empty when none
// is near enough to be what was meant: a slip or two in a long word, one in
// a short one, never more than a third of the word.
std::string NearestName(std::string_view word, std::span<const std::string> names);
