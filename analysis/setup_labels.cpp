/*
 * Labels setups by the parameters in which they differ. Each setup is split into the same sequence
 * of parts, and a part enters the labels only if its values vary: p50 c0.9 and p100 c0.9 become
 * p50 and p100. The setups' names are the fallback.
 */
#include "analysis/setup_labels.h"

#include <set>

namespace {

// The parts a label may name, in the order of the parameters: the letters of
// population, generations, crossover, mutation and elite, then the selection.
constexpr std::array<const char*, 5> kLetters = {"p", "g", "c", "m", "e"};
constexpr std::size_t kSelection = 5, kTournament = 6;

}  // namespace

std::vector<std::string> SetupLabelParts(const SetupParameters& setup) {
  const auto& texts = setup.second;
  std::vector<std::string> parts;
  for (std::size_t p = 0; p < kLetters.size(); ++p) parts.push_back(kLetters[p] + texts[p]);
  // The tournament size is joined to the selection and left out for other selections, where a
  // differing size would suggest a difference that has no effect.
  parts.push_back(ParameterApplies(setup, kTournament) ? texts[kSelection] + texts[kTournament]
                                                       : texts[kSelection]);
  return parts;
}

bool ParameterApplies(const SetupParameters& setup, std::size_t parameter) {
  return parameter != kTournament || setup.second[kSelection] == "tournament";
}

std::vector<std::string> SetupLabels(const std::vector<SetupParameters>& setups) {
  std::vector<std::string> names;
  for (const SetupParameters& setup : setups) names.push_back(setup.first);
  if (setups.size() < 2) return names;

  std::vector<std::vector<std::string>> parts;
  for (const SetupParameters& setup : setups) parts.push_back(SetupLabelParts(setup));
  std::vector<std::string> labels(setups.size());
  for (std::size_t p = 0; p < parts.front().size(); ++p) {
    std::set<std::string> values;
    for (const auto& setup_parts : parts) values.insert(setup_parts[p]);
    if (values.size() < 2) continue;
    for (std::size_t s = 0; s < setups.size(); ++s) labels[s] += (labels[s].empty() ? "" : " ") + parts[s][p];
  }
  const std::set<std::string> distinct(labels.begin(), labels.end());
  // Names replace the labels of all setups together, so the two kinds are not mixed.
  if (distinct.size() < labels.size() || labels.front().empty()) return names;
  return labels;
}
