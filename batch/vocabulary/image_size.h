// A picture's size on the command line: WIDTHxHEIGHT in pixels.
#pragma once

#include <optional>
#include <string>

struct ImageSize {
  int width = 0, height = 0;
};

inline constexpr int kMinImageSide = 50, kMaxImageSide = 10000;

// "1200x800" (or "1200X800"), each side kMinImageSide to kMaxImageSide
// pixels; none for anything else.
std::optional<ImageSize> ParseImageSize(const std::string& text);
