#include "support/ga_fixture.h"

#include <vector>

void GaTest::TearDown() {
  if (GaOperation == ga_.get()) GaOperation = nullptr;
  ga_.reset();
  problem_.reset();
  WindowTest::TearDown();
}

void GaTest::EnterSettings(const GaSettings& settings) {
  Form1->Edit1->SetText(settings.population);
  Form1->Edit2->SetText(settings.generations);
  Form1->Edit3->SetText(settings.crossover);
  Form1->Edit4->SetText(settings.mutation);
  Form1->Edit5->SetText(settings.elite);
  Form1->RadioGroup2->SetItemIndex(settings.method);
  Form1->Edit6->SetText(settings.tournament);
}

TGaOperation& GaTest::MakeGa(const GaSettings& settings) {
  if (GaOperation == ga_.get()) GaOperation = nullptr;
  ga_.reset();
  problem_ = ProblemFromGrid();
  EnterSettings(settings);
  ga_.reset(new TGaOperation);
  GaOperation = ga_.get();
  return *ga_;
}

bool GaTest::AllValid(const TGaOperation& ga, const std::int32_t (*rows)[kMaxGenes]) {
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
