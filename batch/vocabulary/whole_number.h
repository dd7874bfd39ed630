// The one reader of the command line's whole numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The whole number the text is: blanks (spaces, tabs) around it allowed, as
// the window's whole-number fields allow, one sign, then digits only.
// Nothing when it is no whole number or lies outside 64 bits.
std::optional<std::int64_t> ReadWholeNumber(const std::string& text);

// The whole number from low to high the option's text is; else a
// UsageError "OPTION needs a whole number from LOW to HIGH, not 'TEXT'".
std::int64_t WholeNumber(const std::string& option, const std::string& text, std::int64_t low,
                         std::int64_t high);
