// The genetic algorithm's parameters as corvane-batch takes them, declared
// once, a row each in the window's order. A row's option, without its "--",
// is the experiment file's key in [setup] and the column of records and of
// the merged table; the window's field (or, for the selection, its names)
// checks its text; setups are expanded, named and defaulted by loops over
// the rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/parameters.h"

// The rows, by their place in the table.
enum SetupOption {
  kPopulationOption,
  kGenerationsOption,
  kCrossoverOption,
  kMutationOption,
  kEliteOption,
  kSelectionOption,
  kTournamentOption,
  kSetupOptionCount
};

struct ParameterRow {
  const char* option;  // "--population"
  const char* value;   // its value as the help writes it ("N"); the selection's lists its names
  const char* help;    // what it is; the help adds the window's default
  // The window's field that takes the text (ParameterFields()) and its text
  // in ParameterTexts; none (-1, null) for the selection, a radio group
  // chosen by a method's name.
  int field;
  std::string ParameterTexts::*text;
  const char* name_part;  // what the text follows in a setup's name ("p50-g200-...-roulette")
};
inline constexpr std::array<ParameterRow, kSetupOptionCount> kParameterRows = {{
    {"--population", "N", "Population Size, 1 to 4000", 0, &ParameterTexts::Population, "p"},
    {"--generations", "N", "Generations", 1, &ParameterTexts::Generations, "-g"},
    {"--crossover", "RATE", "Crossover Rate, 0 to 1", 2, &ParameterTexts::Crossover, "-c"},
    {"--mutation", "RATE", "Mutation Rate, 0 to 1", 3, &ParameterTexts::Mutation, "-m"},
    {"--elite", "RATE", "Elite Rate, 0 to 1", 4, &ParameterTexts::Elite, "-e"},
    {"--selection", nullptr, "the selection method", -1, nullptr, "-"},
    {"--tournament", "N", "Tournament Size, for tournament selection", 5, &ParameterTexts::Tournament, ""},
}};

// The selection methods' names, by SelectionMethodIndex.
inline constexpr std::array<const char*, 3> kSelectionNames = {"roulette", "tournament", "random"};

// The row's text of the setup: the selection's by its method's name.
std::string ParameterText(const ParameterTexts& setup, SetupOption option);
// Sets the row's text; the selection from a method's name (SelectionOf).
void SetParameterText(ParameterTexts& setup, SetupOption option, const std::string& text);
// Whether the setup's runs use the row's text: the tournament size only
// with tournament selection.
bool ParameterUsed(const ParameterTexts& setup, SetupOption option);

// A selection method's name as SelectionMethodIndex; else a UsageError
// "SUBJECT is roulette, tournament or random, not 'NAME'".
std::int32_t SelectionOf(const std::string& subject, const std::string& name);
