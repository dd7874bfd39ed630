/*
 * Checks how ProblemOfGrid turns the window's string grid into a problem, or refuses it with a
 * ProblemFormatError. One test fills the grid from a data file and compares it with the built-in
 * instance; the other fills it with rows that break a rule.
 */
#include "batch/runs/instance_file.h"

#include "benchmarks/benchmark_instances.h"
#include "init/problem_file.h"
#include "platform/text_file.h"
#include "support/window_fixture.h"

namespace {

using InstanceFileTest = WindowTest;

TEST_F(InstanceFileTest, TheGridsProblemIsReadAsStartReadsIt) {
  TTextFile file;
  ASSERT_TRUE(file.Open(std::string(CORVANE_TEST_DATA) + "/ft10.dat"));
  ASSERT_TRUE(ReadProblemFile(file, *Form1->StringGrid2));
  const LoadedProblem problem = ProblemOfGrid(*Form1->StringGrid2);
  const BenchmarkInstance& ft10 = kBenchmarkInstances[1];
  ASSERT_EQ(problem.jobs, ft10.JobNum);
  ASSERT_EQ(problem.machines, ft10.MachineNum);
  for (int j = 0; j < ft10.JobNum; ++j) {
    for (int k = 0; k < ft10.MachineNum; ++k) {
      // Pairs lie job after job in one array: with 10 machines, job 2's step 3 is at index 23.
      EXPECT_EQ(problem.pairs[j * ft10.MachineNum + k].Machine, ft10.Pair(j, k).Machine) << j << "," << k;
      EXPECT_EQ(problem.pairs[j * ft10.MachineNum + k].Time, ft10.Pair(j, k).Time) << j << "," << k;
    }
  }
}

TEST_F(InstanceFileTest, AGridStartWouldRefuseIsRefusedWithStartsMessage) {
  // One job with two steps allows machines 0 and 1, so 2 is refused; then a step without its time;
  // then 51 jobs, one over the limit.
  const struct {
    std::vector<std::vector<std::string>> rows;
    const char* message;
  } cases[] = {
      {{{"0,3,", "2,1,"}}, "機械番号は 0～機械数-1 にしてください"},
      {{{"0,3,", "1,"}}, "問題の記述が正しくありません"},
      {std::vector<std::vector<std::string>>(51, {"0,1,"}), "仕事数・機械数は 50 以下にしてください"},
  };
  for (const auto& c : cases) {
    FillGrid(c.rows);
    try {
      ProblemOfGrid(*Form1->StringGrid2);
      ADD_FAILURE() << c.message;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
    }
  }
}

}  // namespace
