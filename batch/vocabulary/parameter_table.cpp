/*
 * Reads and writes a setup's values as text by way of kParameterRows, turning the selection's
 * index into a name and back.
 */
#include "batch/vocabulary/parameter_table.h"

#include <algorithm>
#include <vector>

#include "batch/vocabulary/usage_error.h"
#include "batch/vocabulary/word_lists.h"

std::string ParameterText(const ParameterTexts& setup, SetupOption option) {
  // The selection's row has a null member pointer, so it must branch off before the line below;
  // Selection must already be 0 to 2.
  if (option == kSelectionOption) return kSelectionNames[std::size_t(setup.Selection)];
  return setup.*kParameterRows[option].text;
}

void SetParameterText(ParameterTexts& setup, SetupOption option, const std::string& text) {
  // An unknown name throws before the assignment, so the setup keeps its old selection.
  if (option == kSelectionOption)
    setup.Selection = SelectionOf(kParameterRows[option].option, text);
  else
    setup.*kParameterRows[option].text = text;
}

bool ParameterUsed(const ParameterTexts& setup, SetupOption option) {
  return option != kTournamentOption || setup.Selection == kTournamentSelection;
}

std::int32_t SelectionOf(const std::string& subject, const std::string& name) {
  const auto known = std::find(kSelectionNames.begin(), kSelectionNames.end(), name);
  if (known == kSelectionNames.end()) {
    const std::vector<std::string> names(kSelectionNames.begin(), kSelectionNames.end());
    throw UsageError(subject + " is " + Alternatives(names) + ", not '" + name + "'");
  }
  // "tournament" is at position 1, so it gives 1.
  return std::int32_t(known - kSelectionNames.begin());
}
