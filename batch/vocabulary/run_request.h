// What a run in the hidden window needs, and all that it is given: the
// problem, the parameter texts, the budgets, the bounds, the name chart
// files take and the charts to save; never the command line. The runs'
// command line makes one, and so does each run of an experiment
// (RunRequestOf, experiment/experiment.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "batch/vocabulary/budgets.h"
#include "batch/vocabulary/image_size.h"
#include "batch/vocabulary/parameter_table.h"
#include "batch/vocabulary/problem_bounds.h"
#include "batch/vocabulary/problem_source.h"

struct RunRequest {
  ProblemSource source = ProblemSource::None;
  int benchmark = -1;        // index into kBenchmarkInstances
  std::string problem_path;  // a --file or --instance path, or a bundled instance's name
  std::string problem_name;  // InstanceName: chart files are named after it
  ProblemBounds bounds;

  // The parameters' texts, and which of them were given (kParameterRows):
  // their fields are typed into and left as a user leaves them, with their
  // exit checks.
  ParameterTexts parameters;
  std::array<bool, kSetupOptionCount> typed{};

  Budgets budgets;

  // The charts of each run: BMP and PNG, or these formats and this size;
  // no folder, no charts.
  std::string charts_dir;
  std::vector<std::string> chart_formats;
  std::optional<ImageSize> chart_size;
};

// The problem as its option named it: the benchmark's name, or the path or
// bundled instance's name.
std::string ProblemText(const RunRequest& run_request);
