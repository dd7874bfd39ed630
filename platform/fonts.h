// A font as the window's layout names it. The faces of the original desktop
// are mapped to installed ones at start-up (see application.cpp).
#pragma once

#include <string>

#include "platform/colors.h"

struct TFont {
  std::string Name;  // face name, e.g. "Arial"
  int Height = 12;   // character height in pixels
  bool Bold = false;
  TColor Color = clBlack;
};

// The one font family of every figure corvane-batch draws (the report's
// figures, page and best schedules; gantt's files): named in each file and
// measured wherever they are laid out, so that a browser or viewer sets the
// text in the font it was laid out for, whatever other fonts are installed.
// Debian's fonts-liberation, which the package depends on.
inline constexpr const char* kFigureFontFamily = "Liberation Sans";
// The Debian package that holds it, for the message when it is missing.
inline constexpr const char* kFigureFontPackage = "fonts-liberation";
