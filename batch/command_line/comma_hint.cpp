/*
 * Decides whether a two-element list was probably one number typed with a decimal comma. The
 * elements are joined with a point, and the joined value and then each element go through the
 * field's exit check; the results choose between no hint, a refusal with messages, and the bare
 * hint.
 */
#include "batch/command_line/comma_hint.h"

#include <algorithm>

#include "engine/parameters.h"

namespace {

bool Digits(const std::string& text) {
  // all_of holds for an empty text, so that case is excluded first.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The messages of the field's check on leaving it with the text, the other
// fields at the window's defaults.
std::vector<std::string> ExitMessages(const ParameterRow& row, const std::string& text) {
  ParameterTexts texts;
  texts.*row.text = text;
  return ExitCheckMessages(ParameterField(row.field), texts);
}

}  // namespace

std::optional<std::string> CommaHint(SetupOption option, const std::vector<std::string>& elements,
                                     bool without_out) {
  const ParameterRow& row = kParameterRows[option];
  // A negative field index cannot be passed to ParameterField, so such options get no hint.
  if (row.field < 0 || elements.size() != 2 || !Digits(elements[0]) || !Digits(elements[1]))
    return std::nullopt;
  const std::string pointed = elements[0] + "." + elements[1];
  if (!ExitMessages(row, pointed).empty()) return std::nullopt;
  const std::string list = std::string(row.option) + " " + elements[0] + "," + elements[1] + " is the list " +
                           elements[0] + " and " + elements[1];
  const std::string one_value = "the one value is written " + pointed;
  for (const std::string& element : elements) {
    const std::vector<std::string> messages = ExitMessages(row, element);
    if (messages.empty()) continue;
    const std::string concerned = std::string(row.option) + " " + element + ": ";
    std::string lines;
    // Each message ends by opening the next line with the program's prefix, so the hint appended
    // last has its own.
    for (const std::string& message : messages) lines += concerned + message + "\ncorvane-batch: ";
    return lines + concerned + "commas separate list elements: " + list + "; " + one_value;
  }
  if (!without_out) return std::nullopt;
  return "commas separate list elements: " + list +
         ", an experiment of two setups, which needs --seed N and " + "--out DIR; " + one_value;
}
