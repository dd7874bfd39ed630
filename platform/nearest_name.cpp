/*
 * Measures the edit distance, in bytes, from the word to each name and returns the closest one if
 * it is near enough; the first name wins a tie.
 */
#include "platform/nearest_name.h"

#include <algorithm>
#include <vector>

std::string NearestName(std::string_view word, std::span<const std::string> names) {
  std::string nearest;
  std::size_t best = std::string::npos;
  for (const std::string& name : names) {
    // Levenshtein distance, one row at a time.
    std::vector<std::size_t> row(name.size() + 1);
    for (std::size_t j = 0; j <= name.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= word.size(); ++i) {
      // Holds the previous row's value at j - 1, which row itself has already overwritten.
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= name.size(); ++j) {
        const std::size_t above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (word[i - 1] == name[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    if (row[name.size()] < best) {
      best = row[name.size()];
      nearest = name;
    }
  }
  // 4 bytes allow 1 edit, 6 or more allow 2.
  const std::size_t allowed = std::min<std::size_t>(2, std::max<std::size_t>(1, word.size() / 3));
  // Keeps one letter from matching another at distance 1; without names, best stays npos and fails
  // the limit.
  return best <= allowed && best < word.size() ? nearest : std::string();
}
