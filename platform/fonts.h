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
