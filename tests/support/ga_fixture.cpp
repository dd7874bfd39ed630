#include "support/ga_fixture.h"

#include <vector>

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
      if (job < 0 || job >= jobs || ++count[job] > machines) return false;
    }
  }
  return true;
}
