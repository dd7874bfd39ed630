/*
 * Splits and joins word lists; Alternatives builds on Joined.
 */
#include "batch/vocabulary/word_lists.h"

std::vector<std::string> ListElements(const std::string& text) {
  std::vector<std::string> elements;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // At the last element comma is npos, and substr cuts the oversized length at the end of the
    // text.
    elements.push_back(text.substr(from, comma - from));
    if (comma == std::string::npos) return elements;
    from = comma + 1;
  }
}

std::string Joined(std::span<const std::string> words, const std::string& separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

std::string Alternatives(std::span<const std::string> names) {
  // With no names, size() - 1 would wrap around and back() would have no element to refer to.
  if (names.size() < 2) return Joined(names, "");
  return Joined(names.first(names.size() - 1), ", ") + " or " + names.back();
}
