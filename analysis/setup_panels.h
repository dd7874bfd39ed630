// Small multiples: with more setups than a panel can hold apart, the
// convergence and ECDF figures draw one panel per value of a parameter the
// setups vary (or per pair of values of two), each with its few lines, on
// shared axes.
#pragma once

#include <string>
#include <vector>

#include "analysis/setup_labels.h"

// The most lines a panel holds.
inline constexpr std::size_t kMostLinesPerPanel = 6;

struct SetupPanel {
  std::string title;        // the parameters' values its setups share, e.g. "p20" or "p20 roulette"
  std::vector<int> setups;  // places in the setups given, in their order
};

struct SetupPanels {
  std::vector<SetupPanel> panels;
  int columns = 1;     // the panels in rows of this many
  int parameters = 0;  // the parameters whose values the panels have: 1 or 2; 0 for one panel or chunks
};

// One untitled panel of every setup when they are at most
// kMostLinesPerPanel. Otherwise a panel per value of the parameter (as its
// label part, SetupLabelParts) that leaves at most kMostLinesPerPanel setups
// in each with the fewest panels, or per pair of values of two parameters
// (a row per value of the first), at most twice as many panels as chunks of
// kMostLinesPerPanel would make; else the setups in such chunks, each titled
// by its first and last label ("p10 to p60").
SetupPanels PanelsOf(const std::vector<SetupParameters>& setups);
