// "--crossover 0,6" is the list 0 and 6: commas separate a list option's
// elements. The habit of a decimal comma (the window's fields take one in a
// comma locale) is told before anything else of the command line is
// checked, with no problem and no window: by the field's own check on
// leaving it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/vocabulary/parameter_table.h"

// The hint for a parameter's list of two runs of digits ("0,6") whose one
// value with a point between them (0.6) passes the field's check on leaving
// it: when an element fails that check, its messages and then the hint,
// each after the option and the element; when both pass and the runs'
// command would refuse the list for want of --out DIR (without_out), the
// hint alone, for the one value is most likely meant. The lines as a
// UsageError's text, each after the first following "corvane-batch: ".
// None otherwise: the list is read as it is.
std::optional<std::string> CommaHint(SetupOption option, const std::vector<std::string>& elements,
                                     bool without_out);
