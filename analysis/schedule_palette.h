// The colours of a schedule chart's bars, one for each job or machine, made
// to be told apart: from one another, and from what the chart draws around
// them (the white background, the dark outlines, the black text and the
// grey grid). Colour differences are CIEDE2000, measured by Little CMS.
#pragma once

#include <cstdint>
#include <vector>

// The rule: the candidates are the sRGB colours whose channels are multiples
// of 17 (0, 17, ..., 255) with a CIELAB lightness L* of 50 to 85 (so that a
// dark outline and black text stand out against them) and a chroma of at
// least 15 (no greys, which the grid and frames are). The first colour is
// the candidate farthest from the chart's own colours; each next one the
// candidate whose least difference from all colours taken so far, the
// chart's own included, is greatest; the lower 0xRRGGBB wins a tie. So the
// first n colours are the same for every count from n on. Past the
// candidates' number (over 2000) the colours repeat in order.
std::vector<std::uint32_t> SchedulePalette(int count);

// The chart's own colours, which the palette keeps away from: background,
// bar outline, text and grid, as 0xRRGGBB.
inline constexpr std::uint32_t kChartBackground = 0xFFFFFF, kChartOutline = 0x202020, kChartText = 0x000000,
                               kChartGrid = 0xD0D0D0;

// The CIEDE2000 colour difference of two sRGB colours 0xRRGGBB.
double ColourDifference(std::uint32_t a, std::uint32_t b);
