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

// One label per setup, in the order given. One setup, setups that vary no
// parameter, or labels that would name two setups alike: the setups' names.
std::vector<std::string> SetupLabels(const std::vector<SetupParameters>& setups);
