// The texts of the parameter fields and the selection method: entering them
// as a user would, and reading them for a run.
#pragma once

#include "engine/parameters.h"
#include "ga_loop/ga_operation.h"

// Writes the texts into Form1's fields and selects the method, as from code:
// no field's exit check runs and nothing is left to undo.
void EnterParameterTexts(const ParameterTexts& texts);

// The six fields' texts and the selected method as they stand.
ParameterTexts ParameterTextsOfFields();

// The six fields and the selection method converted for a run, in the
// fields' order, the rates with the locale's decimal separator; a text that
// is not a number raises EConvertError.
GaParameters GaParametersFromFields();
