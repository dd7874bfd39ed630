// The runs' problem as the window takes it and the window's checks, in the
// window's order and words, on the engine.
#include "batch/runs/batch_run.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "benchmarks/benchmark_instances.h"

namespace {

class BatchRunTest : public ::testing::Test {
 protected:
  // A run request of the problem data file of that text, with the parameter
  // texts given typed.
  RunRequest FileRequest(const std::string& text) {
    const std::string path = folder_.path().toStdString() + "/problem" + std::to_string(files_++) + ".dat";
    std::ofstream(path) << text;
    RunRequest request;
    request.source = ProblemSource::File;
    request.problem_path = path;
    return request;
  }
  // The messages that refuse the request, with the option they name.
  static std::string Refused(const RunRequest& request) {
    try {
      CheckBeforeRuns(request, PrepareRun(request));
    } catch (const Refusal& refusal) {
      std::string text = refusal.option;
      for (const std::string& message : refusal.messages) text += ": " + message;
      return text;
    }
    return "";
  }

  QTemporaryDir folder_;
  int files_ = 0;
};

TEST_F(BatchRunTest, AProblemDataFileIsReadAsTheWindowReadsIt) {
  const PreparedRun prepared = PrepareRun(
      FileRequest("anything before [0,5,1,4,2,3,]\n[2,2,0,7,1,1,] junk [1,6,2,2,0,9,]\x1a[0,1,]\n"));
  EXPECT_EQ(prepared.DataText(), "[0,5,1,4,2,3,]\n[2,2,0,7,1,1,]\n[1,6,2,2,0,9,]\n");
  const RunProblem problem = CheckBeforeRuns(RunRequest{}, prepared);
  ASSERT_EQ(problem.jobs, 3);
  ASSERT_EQ(problem.machines, 3);
  EXPECT_EQ(problem.Pair(1, 1).Machine, 0);
  EXPECT_EQ(problem.Pair(1, 1).Time, 7);
  EXPECT_EQ(problem.benchmark, -1);
  // A benchmark keeps its optimum stop, and its cells are the grid's.
  RunRequest ft06;
  ft06.source = ProblemSource::Benchmark;
  ft06.benchmark = 0;
  const PreparedRun benchmark = PrepareRun(ft06);
  EXPECT_EQ(CheckBeforeRuns(ft06, benchmark).benchmark, 0);
  EXPECT_EQ(benchmark.DataText().substr(0, 26), "[2,1,0,3,1,6,3,7,5,3,4,6,]");
}

TEST_F(BatchRunTest, StartRefusesAsTheWindowDoesAndAFieldLeftComesFirst) {
  const struct {
    std::string file;
    const char* option;
    std::string typed_population;  // given, else the default
    const char* refusal;
  } cases[] = {
      {"[0,3,2,1,]\n", nullptr, "", "--file: 機械番号は 0～機械数-1 にしてください"},
      {"[0,3,]\n[0,3,1,4,]\n", nullptr, "", "--file: 問題の記述が正しくありません"},
      {"no rows at all\n", nullptr, "", "--file: 問題が設定されていません"},
      {"[0,1234567890,]\n", nullptr, "", "--file: 問題データの数値は 9 桁以下にしてください"},
      // The field's check on leaving it comes before START's of the problem.
      {"[0,3,2,1,]\n", "--population", "0", "--population: 0 < Population Size にしてください"},
      {"[0,3,2,1,]\n", "--population", "x", "--population: 'x' は整数ではありません."},
  };
  for (const auto& c : cases) {
    RunRequest request = FileRequest(c.file);
    if (c.option) {
      request.parameters.Population = c.typed_population;
      request.typed[kPopulationOption] = true;
    }
    EXPECT_EQ(Refused(request), c.refusal) << c.file;
  }
  // A tournament larger than the population, neither typed: START's.
  RunRequest tournament = FileRequest("[0,3,]\n");
  tournament.parameters.Selection = kTournamentSelection;
  tournament.parameters.Population = "5";
  tournament.typed[kPopulationOption] = true;
  EXPECT_EQ(Refused(tournament), "--tournament: Turnament Size ≦PopulationSize にしてください");
}

TEST_F(BatchRunTest, AProblemOfAnySizeIsTakenAndAnInstanceGivenAsAProblemFileIsToldSo) {
  std::string wide;
  for (int j = 0; j < 60; ++j) {
    wide += '[';
    for (int k = 0; k < 70; ++k) wide += std::to_string((j + k) % 70) + ",3,";
    wide += "]\n";
  }
  const RunProblem problem = CheckBeforeRuns(RunRequest{}, PrepareRun(FileRequest(wide)));
  EXPECT_EQ(problem.jobs, 60);
  EXPECT_EQ(problem.machines, 70);
  const std::string refused = Refused(FileRequest("2 2\n0 5 1 4\n1 6 0 9\n"));
  EXPECT_NE(refused.find("--file: "), std::string::npos) << refused;
  EXPECT_NE(refused.find("give it with --instance"), std::string::npos) << refused;
}

}  // namespace
