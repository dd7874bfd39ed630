// The texts of the parameter fields and the selection method: their
// defaults, entering them as a user would, and reading them for a run.
#pragma once

#include <string>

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

// Writes the texts into Form1's fields and selects the method, as from code:
// no field's exit check runs and nothing is left to undo.
void EnterParameterTexts(const ParameterTexts& texts);

// The six fields and the selection method converted for a run, in the
// fields' order; a text that is not a number raises EConvertError.
GaParameters GaParametersFromFields();
