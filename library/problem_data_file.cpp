#include "library/problem_data_file.h"

#include <limits>
#include <string_view>

#include "library/standard_form.h"
#include "library/text_input.h"

namespace {

// The byte at which the window's text reader ends a file.
constexpr char kTextEndMark = 0x1A;

}  // namespace

std::string ProblemDataFileBytes(const std::string& path) {
  std::string bytes;
  const LineLimits limits{std::numeric_limits<std::size_t>::max(), kMaxStandardText};
  ReadFileLines(path, limits, [&](long long, std::string_view line) {
    const std::size_t end = line.find(kTextEndMark);
    bytes.append(line.substr(0, end));
    bytes += '\n';
    return end == std::string_view::npos;
  });
  // Only the end given to a last line that had none takes the bytes past
  // the bound; the window's reader needs none there, and a reader of the
  // bytes held in memory reads them again within the same bound.
  if (bytes.size() > kMaxStandardText) bytes.pop_back();
  return bytes;
}
