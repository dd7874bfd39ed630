// The parameters of a run as texts, as the window's fields hold them; their
// checks, each as the window makes it, with the window's messages; and
// their conversion for a run. The window's field handlers and START call
// these checks, and so does every run of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ga_loop/ga_operation.h"

// What the "GA Parameter" page holds. The defaults are the window's; rates
// are written with a point here (the window shows them with the locale's
// decimal separator).
struct ParameterTexts {
  std::string Population = "50";                // Edit1
  std::string Generations = "200";              // Edit2
  std::string Crossover = "0.6";                // Edit3
  std::string Mutation = "0.02";                // Edit4
  std::string Elite = "0.03";                   // Edit5
  std::int32_t Selection = kRouletteSelection;  // RadioGroup2's item
  std::string Tournament = "10";                // Edit6
};

// The parameter fields, in the window's order.
enum class ParameterField { kPopulation, kGenerations, kCrossover, kMutation, kElite, kTournament };
inline constexpr std::size_t kParameterFieldCount = 6;
// The text of a field.
const std::string& FieldText(const ParameterTexts& texts, ParameterField field);

// When a check runs: as the focus leaves the field, or before a run.
enum class CheckTime { kOnExit, kBeforeRun };

// Each check gives the message the window shows for a text that fails it,
// or null when it passes. A text that is not a number raises EConvertError
// with the window's conversion message; rates are read with the decimal
// separator given.
const char* PopulationRefusal(const std::string& population);                    // above 0, at most 4000
const char* GenerationsRefusal(const std::string& generations, CheckTime when);  // above 0
const char* RateRefusal(ParameterField rate, const std::string& text, char separator);  // 0 ... 1
const char* TournamentNegativeRefusal(const std::string& tournament);                   // 0 or more
const char* TournamentOverPopulationRefusal(const std::string& population, const std::string& tournament);
const char* TournamentNotPositiveRefusal(const std::string& tournament);  // 1 or more, before a tournament

// What the window shows when it leaves a field whose text a program wrote
// (so that an undo takes nothing back): the messages of its exit check in
// order, a conversion error as the error box shows it. Rates are read with
// a point.
std::vector<std::string> ExitCheckMessages(ParameterField field, const ParameterTexts& texts);
// START's checks of the fields, in their order, after those of the
// problem: the first that fails, or none. Raises EConvertError at the first
// text that is not a number; rates are read with the separator given.
struct FieldRefusal {
  ParameterField field;
  const char* message;
};
std::optional<FieldRefusal> StartCheckRefusal(const ParameterTexts& texts, char separator);
// The same as the window shows it: the message, a conversion error as the
// error box shows it, or "". Rates are read with a point.
std::string StartCheckMessage(const ParameterTexts& texts);

// The texts converted as the GA object converts its fields: whole numbers,
// rates as 32-bit floats (read with the separator given). Raises
// EConvertError for a text that is not a number.
GaParameters GaParametersOf(const ParameterTexts& texts, char separator);
