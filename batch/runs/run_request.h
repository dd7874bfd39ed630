// What a run in the hidden window needs, and all that it is given: the
// problem, the parameter texts, the budgets, the bounds, the name chart
// files take and the charts to save; never the command line. The command
// line makes one (RunRequestOf), and so does each run of an experiment.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/command_line/image_size.h"
#include "batch/experiment/experiment.h"
#include "batch/experiment/problem_source.h"
#include "engine/run_budget.h"
#include "main_window/parameter_fields.h"

struct RunRequest {
  ProblemSource source = ProblemSource::None;
  int benchmark = -1;        // index into kBenchmarkInstances
  std::string problem_path;  // a --file or --instance path, or a bundled instance's name
  std::string problem_name;  // InstanceName: chart files are named after it
  ProblemBounds bounds;

  // The parameter fields' texts, and which of them were typed: those fields
  // are left as a user leaves them, with their exit checks.
  ParameterTexts parameters;
  std::array<bool, kParameterFieldCount> typed{};

  Budgets budgets;

  // The charts of each run: BMP and PNG, or these formats and this size;
  // no folder, no charts.
  std::string charts_dir;
  std::vector<std::string> chart_formats;
  std::optional<ImageSize> chart_size;
};
