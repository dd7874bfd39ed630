// Builds the run's objects as START does, from grid texts and field texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ga_loop/ga_operation.h"
#include "support/window_fixture.h"

struct GaSettings {
  std::string population = "50";
  std::string generations = "200";
  std::string crossover = "0.6";
  std::string mutation = "0.02";
  std::string elite = "0.03";
  int method = 0;  // 0 roulette, 1 tournament, 2 random
  std::string tournament = "10";
};

class GaTest : public WindowTest {
 public:
  // True when every row 0 ... PopulationSize - 1 of the area is a valid
  // chromosome of the problem.
  static bool AllValid(const TGaOperation& ga, const std::int32_t (*rows)[kMaxGenes]);

 protected:
  void TearDown() override;

  // Writes the settings into the parameter fields.
  static void EnterSettings(const GaSettings& settings);
  // The problem from the grid, then a GA from the fields; both reachable
  // through their global pointers until the test ends.
  TGaOperation& MakeGa(const GaSettings& settings = {});

  std::shared_ptr<TJspProblem> problem_;
  std::unique_ptr<TGaOperation> ga_;
};
