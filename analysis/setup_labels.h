// The short labels that name setups in figures and tables: only the
// parameters that vary among an experiment's setups, each as its value with
// the letter of its parameter ("p20 m0.1"), the selection by its name with
// the tournament's size ("roulette", "tournament5"). The full name stays in
// the Setups table and the CSV files.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "records/run_record.h"

using SetupParameters = std::pair<std::string, std::array<std::string, kParameterNames.size()>>;

// The parts a label may name, in the order of the parameters: "p20",
// "g200", "c0.6", "m0.02", "e0.03", and the selection with a tournament's
// size ("roulette", "tournament5").
std::vector<std::string> SetupLabelParts(const SetupParameters& setup);

// Whether the setup's run uses the parameter (by its place in
// kParameterNames): the tournament's size matters to a tournament only.
bool ParameterApplies(const SetupParameters& setup, std::size_t parameter);

// One label per setup, in the order given. One setup, setups that vary no
// parameter, or labels that would name two setups alike: the setups' names.
std::vector<std::string> SetupLabels(const std::vector<SetupParameters>& setups);
