// Lists of words in the texts of the command line and its refusals.
#pragma once

#include <span>
#include <string>
#include <vector>

// A list option's elements: its text split at its commas ("50,200").
std::vector<std::string> ListElements(const std::string& text);

// The words joined by the separator.
std::string Joined(std::span<const std::string> words, const std::string& separator);

// The choices as a refusal names them: "ft06, ft10 or ft20".
std::string Alternatives(std::span<const std::string> names);
