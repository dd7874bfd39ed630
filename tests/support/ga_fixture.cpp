/*
 * Builds the problem and the GA a test works on, and takes them down in reverse order. MakeGa may
 * be called again within a test, as it drops the old GA before it replaces the problem.
 * GaOperation is cleared only while it still points at this fixture's GA.
 */
#include "support/ga_fixture.h"

#include <vector>

#include "ga_loop/random_source.h"

void GaTest::TearDown() {
  if (GaOperation == ga_.get()) GaOperation = nullptr;
  ga_.reset();
  problem_.reset();
  WindowTest::TearDown();
}

TGaOperation& GaTest::MakeGa(const ParameterTexts& settings) {
  if (GaOperation == ga_.get()) GaOperation = nullptr;
  ga_.reset();
  problem_ = ProblemFromGrid();
  EnterParameterTexts(settings);
  ga_.reset(new TGaOperation(GaParametersFromFields()));
  GaOperation = ga_.get();
  return *ga_;
}

bool GaTest::AllValid(const TGaOperation& ga, const GeneRows& rows) {
  const int jobs = JspProblem->JobNum, machines = JspProblem->MachineNum;
  for (int i = 0; i < ga.PopulationSize; ++i) {
    std::vector<int> count(jobs, 0);
    for (int g = 0; g < ga.GeneLength; ++g) {
      const int job = rows[i][g];
      // With jobs x machines genes, no job above machines means that each has exactly machines.
      if (job < 0 || job >= jobs || ++count[job] > machines) return false;
    }
  }
  return true;
}

std::uint32_t StateBeforeDraw(std::int32_t draw, int steps) {
  // The multiplier's inverse modulo 2^32, by Newton's steps (each doubles the
  // bits that are right; an odd number is its own inverse modulo 8).
  std::uint32_t inverse = kRandomMultiplier;
  // The right bits go 3, 6, 12, 24, 48, so four steps cover all 32.
  for (int i = 0; i < 4; ++i) inverse *= 2u - kRandomMultiplier * inverse;
  std::uint32_t state = std::uint32_t(draw) << 16;
  // Each turn takes back one state * multiplier + increment.
  for (int i = 0; i < steps; ++i) state = (state - kRandomIncrement) * inverse;
  return state;
}
