#include "analysis/critical_path.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::int64_t Makespan(const std::vector<ScheduledOperation>& operations) {
  std::int64_t makespan = 0;
  for (const ScheduledOperation& o : operations) makespan = std::max(makespan, o.end);
  return makespan;
}

// The path is a chain from 0 to the makespan: each operation starts when the
// one before it ends, on the same job (its next operation) or the same
// machine (with nothing between them there); its length is the makespan.
void ExpectCriticalChain(const std::vector<ScheduledOperation>& operations,
                         const std::vector<std::size_t>& path) {
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(operations[path.front()].start, 0);
  EXPECT_EQ(operations[path.back()].end, Makespan(operations));
  std::int64_t length = 0;
  for (std::size_t k = 0; k < path.size(); ++k) {
    const ScheduledOperation& to = operations[path[k]];
    length += to.end - to.start;
    if (k == 0) continue;
    const ScheduledOperation& from = operations[path[k - 1]];
    EXPECT_EQ(to.start, from.end) << "step " << k;
    const bool on_job = to.job == from.job && to.operation == from.operation + 1;
    bool on_machine = to.machine == from.machine;
    for (const ScheduledOperation& o : operations)
      if (o.machine == to.machine && o.start >= from.end && o.end <= to.start && o.end > o.start)
        on_machine = false;
    EXPECT_TRUE(on_job || on_machine) << "step " << k;
  }
  EXPECT_EQ(length, Makespan(operations));
}

// Hand-made schedules whose critical path is known, ties among them.
TEST(CriticalPathTest, FindsTheKnownChain) {
  const struct {
    const char* what;
    std::vector<ScheduledOperation> operations;
    std::vector<std::size_t> path;
  } cases[] = {
      {"a job waits for a machine: the machine's predecessor is on the path",
       {{0, 0, 0, 0, 3}, {0, 1, 1, 3, 5}, {1, 0, 1, 0, 2}, {1, 1, 0, 3, 7}},
       {0, 3}},
      {"job and machine predecessor end together: the job's is taken",
       {{0, 0, 0, 0, 2}, {0, 1, 1, 2, 6}, {1, 0, 1, 0, 2}, {1, 1, 0, 2, 4}},
       {0, 1}},
      {"two operations end at the makespan: the lower job's is taken",
       {{0, 0, 0, 0, 2}, {0, 1, 1, 2, 6}, {1, 0, 1, 0, 2}, {1, 1, 0, 2, 6}},
       {0, 1}},
      {"the job's predecessor ends in time but waited itself: the machine's is taken",
       {{0, 0, 0, 0, 5}, {0, 1, 1, 5, 7}, {1, 0, 1, 2, 5}, {1, 1, 0, 5, 9}},
       {0, 3}},
      {"one job alone, operation after operation",
       {{0, 0, 2, 0, 4}, {0, 1, 0, 4, 5}, {0, 2, 1, 5, 11}},
       {0, 1, 2}},
      {"a chain that changes from job to machine and back",
       {{0, 0, 0, 0, 3}, {0, 1, 1, 3, 6}, {1, 0, 1, 0, 3}, {1, 1, 1, 6, 8}, {1, 2, 0, 8, 9}},
       {0, 1, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::size_t> path = CriticalPath(c.operations);
    EXPECT_EQ(path, c.path);
    ExpectCriticalChain(c.operations, path);
  }
}

// A schedule that waits on every chain has no critical path; nothing has none.
TEST(CriticalPathTest, IsEmptyWhereNoChainReachesFromZero) {
  EXPECT_TRUE(CriticalPath(std::vector<ScheduledOperation>{{0, 0, 0, 1, 3}}).empty());
  EXPECT_TRUE(CriticalPath(std::vector<ScheduledOperation>{{0, 0, 0, 0, 2}, {0, 1, 1, 4, 6}}).empty());
  EXPECT_TRUE(CriticalPath(std::vector<ScheduledOperation>{}).empty());
}

// The decoder's schedules leave no operation waiting without cause, so each
// has a critical path; checked on the best schedules of real runs.
TEST(CriticalPathTest, EveryScheduleOfARunHasACriticalChain) {
  QTemporaryDir folder;
  const std::string csv = folder.filePath("schedules.csv").toStdString();
  QProcess run;
  run.start(CORVANE_BATCH_PROGRAM, {"--benchmark", "ft10", "--seed", "5", "--runs", "4", "--generations",
                                    "20", "--schedule", QString::fromStdString(csv)});
  ASSERT_TRUE(run.waitForFinished(120000));
  ASSERT_EQ(run.exitCode(), 0);
  std::map<int, std::vector<ScheduledOperation>> schedules;
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long value[6];
    char comma;
    fields >> value[0];
    for (int i = 1; i < 6; ++i) fields >> comma >> value[i];
    schedules[int(value[0])].push_back({int(value[1]), int(value[2]), int(value[3]), value[4], value[5]});
  }
  ASSERT_EQ(schedules.size(), 4u);
  for (const auto& [seed, operations] : schedules) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectCriticalChain(operations, CriticalPath(operations));
  }
}

}  // namespace
