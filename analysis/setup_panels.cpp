#include "analysis/setup_panels.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The most panels side by side.
constexpr int kMostColumns = 3;

// The setups grouped by their parts at the places given, the groups in the
// order of their first setup.
std::vector<SetupPanel> GroupedBy(const std::vector<std::vector<std::string>>& parts,
                                  const std::vector<std::size_t>& places) {
  std::vector<SetupPanel> panels;
  std::map<std::string, std::size_t> panel_of;
  for (std::size_t s = 0; s < parts.size(); ++s) {
    std::string title;
    for (const std::size_t place : places) title += (title.empty() ? "" : " ") + parts[s][place];
    const auto [at, fresh] = panel_of.emplace(title, panels.size());
    if (fresh) panels.push_back({title, {}});
    panels[at->second].setups.push_back(int(s));
  }
  return panels;
}

std::size_t MostSetups(const std::vector<SetupPanel>& panels) {
  std::size_t most = 0;
  for (const SetupPanel& panel : panels) most = std::max(most, panel.setups.size());
  return most;
}

}  // namespace

SetupPanels PanelsOf(const std::vector<SetupParameters>& setups) {
  SetupPanels result;
  if (setups.size() <= kMostLinesPerPanel) {
    SetupPanel all;
    for (std::size_t s = 0; s < setups.size(); ++s) all.setups.push_back(int(s));
    result.panels.push_back(all);
    return result;
  }
  std::vector<std::vector<std::string>> parts;
  for (const SetupParameters& setup : setups) parts.push_back(SetupLabelParts(setup));
  std::vector<std::size_t> varying;
  for (std::size_t p = 0; p < parts.front().size(); ++p) {
    const std::string& first = parts.front()[p];
    if (std::any_of(parts.begin(), parts.end(), [&](auto& setup_parts) { return setup_parts[p] != first; }))
      varying.push_back(p);
  }
  // The split with the fewest panels that leaves few enough setups in each;
  // of those alike, the one of the earlier parameters. A split into more
  // than twice the panels that chunks need says little: a parameter of many
  // values, each a setup of its own.
  const std::size_t chunks = (setups.size() + kMostLinesPerPanel - 1) / kMostLinesPerPanel;
  std::optional<std::vector<std::size_t>> best;
  std::vector<SetupPanel> best_panels;
  const auto consider = [&](const std::vector<std::size_t>& places) {
    std::vector<SetupPanel> panels = GroupedBy(parts, places);
    if (MostSetups(panels) > kMostLinesPerPanel || panels.size() > 2 * chunks) return;
    if (best && panels.size() >= best_panels.size()) return;
    best = places;
    best_panels = std::move(panels);
  };
  for (const std::size_t p : varying) consider({p});
  if (!best)
    for (std::size_t a = 0; a < varying.size(); ++a)
      for (std::size_t b = a + 1; b < varying.size(); ++b) consider({varying[a], varying[b]});
  if (!best) {
    const std::vector<std::string> labels = SetupLabels(setups);
    for (std::size_t first = 0; first < setups.size(); first += kMostLinesPerPanel) {
      const std::size_t last = std::min(setups.size(), first + kMostLinesPerPanel);
      SetupPanel chunk{labels[first] + " to " + labels[last - 1], {}};
      for (std::size_t s = first; s < last; ++s) chunk.setups.push_back(int(s));
      result.panels.push_back(chunk);
    }
    result.columns = std::min(kMostColumns, int(result.panels.size()));
    return result;
  }
  result.panels = std::move(best_panels);
  result.parameters = int(best->size());
  // Two parameters: a row per value of the first, the second's values
  // across (the setups vary the later parameter faster), when they fit.
  const std::size_t across =
      best->size() == 2 ? GroupedBy(parts, {best->back()}).size() : result.panels.size();
  result.columns = int(std::min<std::size_t>(across, kMostColumns));
  return result;
}
