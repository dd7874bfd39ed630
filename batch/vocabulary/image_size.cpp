/*
 * Reads an image size such as "800x600" by splitting at the first x or X and checking each side
 * separately.
 */
#include "batch/vocabulary/image_size.h"

#include <charconv>

namespace {

std::optional<int> Side(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Signs other than '-', blanks and trailing text fail here, so in "800x600x2" the second side,
  // "600x2", is refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < kMinImageSide || value > kMaxImageSide) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ImageSize> ParseImageSize(const std::string& text) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const std::string_view view(text);
  const std::optional<int> width = Side(view.substr(0, x)), height = Side(view.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return ImageSize{*width, *height};
}
