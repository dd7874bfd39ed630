// Builds the run's objects as START does, from grid texts and field texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ga_loop/ga_operation.h"
#include "main_window/parameter_fields.h"
#include "support/window_fixture.h"

class GaTest : public WindowTest {
 public:
  // True when every row 0 ... PopulationSize - 1 of the area is a valid
  // chromosome of the problem.
  static bool AllValid(const TGaOperation& ga, const GeneRows& rows);

 protected:
  void TearDown() override;

  // The problem from the grid, then a GA from the fields; both reachable
  // through their global pointers until the test ends.
  TGaOperation& MakeGa(const ParameterTexts& settings = {});

  std::shared_ptr<TJspProblem> problem_;
  std::unique_ptr<TGaOperation> ga_;
};

// A generator state from which the steps-th draw (1 for the next) is the
// given one, 0 ... 32767.
std::uint32_t StateBeforeDraw(std::int32_t draw, int steps = 1);
