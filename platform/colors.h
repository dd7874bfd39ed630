// Colours as 24-bit RGB values 0xRRGGBB, plus the chart's "default colour"
// marker that asks a series to draw a point in the series' own colour.
#pragma once

#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor RGBColor(int red, int green, int blue) {
  return (TColor(red & 0xFF) << 16) | (TColor(green & 0xFF) << 8) | TColor(blue & 0xFF);
}
constexpr int RedOf(TColor c) { return (c >> 16) & 0xFF; }
constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(TColor c) { return c & 0xFF; }

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clGray = RGBColor(128, 128, 128);
// The window face colour: the window, disabled fields and the charts' background.
constexpr TColor clBtnFace = RGBColor(240, 240, 240);
// Not a colour: "draw this point in its series' colour".
constexpr TColor clTeeColor = 0x20000000;
