/*
 * Checks the set of large instances kept in a folder beside the programs rather than inside them.
 * ReadLargeInstanceSet reads the table bounds.tsv, LargeInstanceSet::Find looks up a name in it,
 * and ReadLargeInstance then opens that instance's own file and holds it against the table and a
 * size limit. The tests go from finding the folder, through the real set and small broken ones
 * made on the spot, to the printed list of all instances.
 */
#include "library/large_instances.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "library/bundled_instances.h"
#include "library/gap.h"

namespace {

// Reads the bytes unchanged; a file that does not open gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LargeInstancesTest, LieInTheDataFolderBesideTheProgramsInstalledAndBuilt) {
  // The program's own folder, bin, is replaced by share/corvane/instances-large beside it, so the
  // same rule serves any install prefix.
  EXPECT_EQ(LargeInstanceFolderFor("/usr/bin/corvane-batch"), "/usr/share/corvane/instances-large");
  EXPECT_EQ(LargeInstanceFolderFor("/opt/corvane/bin/corvane"), "/opt/corvane/share/corvane/instances-large");
  // The tests and the built corvane-batch, each one folder below the build's
  // root, find the build tree's copy of the source folder.
  const std::string folder = LargeInstanceFolder();
  EXPECT_EQ(folder, LargeInstanceFolderFor(CORVANE_BATCH_PROGRAM));
  EXPECT_EQ(ReadAll(folder + "/bounds.tsv"), ReadAll(CORVANE_LARGE_INSTANCES_SOURCE "/bounds.tsv"));
}

TEST(LargeInstancesTest, AreTheEightySizesOfTheSetEachReadAsItsFileAndAboveItsTrivialBound) {
  const std::optional<LargeInstanceSet> set = ReadLargeInstanceSet();
  ASSERT_TRUE(set);
  ASSERT_EQ(set->instances.size(), 80u);
  EXPECT_NE(set->attribution.find("Da Col, Teppan 2022"), std::string::npos);
  int fits = 0;
  for (const LargeInstance& instance : set->instances) {
    SCOPED_TRACE(instance.name);
    int jobs = 0, machines = 0, number = 0;
    // The name carries the size: "tai_100_1000_1" is 100 jobs on 1000 machines. All three numbers
    // must be found, or the comparisons below would run against zeros.
    ASSERT_EQ(std::sscanf(instance.name.c_str(), "tai_%d_%d_%d", &jobs, &machines, &number), 3);
    EXPECT_EQ(instance.jobs, jobs);
    EXPECT_EQ(instance.machines, machines);
    // Compares addresses: Find points into the set's own list and copies nothing, so the result
    // must not outlive the set.
    EXPECT_EQ(set->Find(instance.name), &instance);
    const LoadedProblem problem = ReadLargeInstance(*set, instance, kAnyProblemSize);
    EXPECT_EQ(problem.pairs.size(), std::size_t(jobs) * std::size_t(machines));
    // The data and the bounds belong together: no bound is below what any schedule needs.
    EXPECT_LE(TrivialLowerBound(problem.Instance()), instance.bounds.lower);
    // Fits() counts as 1 or 0, so the sum is the number of instances the window can hold.
    fits += instance.Fits();
  }
  EXPECT_EQ(fits, 10);  // the ten of 10 x 10
  EXPECT_EQ(set->Find("tai_10_10_11"), nullptr);
  EXPECT_EQ(set->Find("la01"), nullptr);
}

TEST(LargeInstancesTest, AreReadAsTheWindowHoldsThemUnlessAnySizeIsAsked) {
  const std::optional<LargeInstanceSet> set = ReadLargeInstanceSet();
  ASSERT_TRUE(set);
  // Without a third argument the limit of 50 applies to jobs and machines alike.
  EXPECT_EQ(ReadLargeInstance(*set, *set->Find("tai_10_10_1")).jobs, 10);
  try {
    ReadLargeInstance(*set, *set->Find("tai_100_100_1"));
    ADD_FAILURE();
  } catch (const ProblemFormatError& e) {
    EXPECT_STREQ(e.what(), "tai_100_100_1: 100 jobs on 100 machines; Corvane holds 1 to 50 of each");
  }
  // By name, as --instance finds them, with their bounds.
  const ChosenInstance chosen = ReadInstanceArgument("tai_100_1000_1", kAnyProblemSize);
  EXPECT_EQ(chosen.name, "tai_100_1000_1");
  EXPECT_EQ(chosen.problem.machines, 1000);
  ASSERT_TRUE(chosen.bounds);
  EXPECT_EQ(chosen.bounds->upper, set->Find("tai_100_1000_1")->bounds.upper);
  EXPECT_FALSE(chosen.bounds->closed);
  // The same name as above, refused only because no size limit was passed and the default one
  // holds.
  EXPECT_THROW(ReadInstanceArgument("tai_100_1000_1"), ProblemFormatError);
}

TEST(LargeInstancesTest, AFolderWithoutTheSetOrWithABrokenOneIsSaidSo) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // A folder without bounds.tsv gives an empty result, while a table that is there but wrong, as
  // below, throws an InputError.
  EXPECT_FALSE(ReadLargeInstanceSet(folder));
  EXPECT_FALSE(ReadLargeInstanceSet(""));

  std::ofstream(folder + "/bounds.tsv") << std::string(kBoundsTsvHeader) << "\ntai_2_2_1\t2\t2\t9\t8\topen\n";
  try {
    ReadLargeInstanceSet(folder);
    ADD_FAILURE();
  } catch (const InputError& e) {
    EXPECT_EQ(e.what(), folder + "/bounds.tsv:2: tai_2_2_1: the lower bound 9 is above the upper bound 8");
  }

  std::ofstream(folder + "/bounds.tsv")
      << std::string(kBoundsTsvHeader) << "\ntai_2_2_1\t2\t2\t5\t8\topen\ntai_2_2_2\t2\t2\t5\t8\topen\n";
  // One job on two machines, where the table says 2 x 2. The file of the second instance is left
  // out on purpose.
  std::ofstream(folder + "/tai_2_2_1.txt") << "1 2\n0 5 1 3\n";
  // Succeeds in spite of both faults, since only the table is read here; the instance files are
  // not looked at until ReadLargeInstance.
  const std::optional<LargeInstanceSet> set = ReadLargeInstanceSet(folder);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->attribution, "");
  const struct {
    const char* name;
    std::string refusal;
  } cases[] = {
      {"tai_2_2_1", folder + "/tai_2_2_1.txt holds 1 x 2, not the 2 x 2 of " + folder + "/bounds.tsv"},
      {"tai_2_2_2", "cannot open " + folder + "/tai_2_2_2.txt: No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      ReadLargeInstance(*set, *set->Find(c.name), kAnyProblemSize);
      ADD_FAILURE() << c.name;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), c.refusal);
    }
  }
}

TEST(LargeInstancesTest, TheWholeListHasTheBundledInstancesThenTheLargeSetWithBothSources) {
  const std::optional<LargeInstanceSet> set = ReadLargeInstanceSet();
  ASSERT_TRUE(set);
  std::ostringstream plain, all;
  WriteInstanceList(plain);
  WriteInstanceList(all, &*set);
  std::istringstream lines(all.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "instance         jobs  machines  lower  upper  status  fits 50x50");
  std::getline(lines, line);
  EXPECT_EQ(line, "abz5               10        10   1234   1234  closed  yes");
  // Starts at 1 because the first instance's line was read above; afterwards the variable holds
  // the line of the last bundled instance.
  for (std::size_t i = 1; i < BundledInstances().size(); ++i) std::getline(lines, line);
  EXPECT_EQ(line, "dmu80              50        20   6460   6621  open    yes");
  std::getline(lines, line);
  EXPECT_EQ(line, "tai_10_10_1        10        10   8219   8219  closed  yes");
  for (std::size_t i = 1; i < set->instances.size(); ++i) std::getline(lines, line);
  const LargeInstance& last = set->instances.back();
  EXPECT_EQ(line.substr(0, last.name.size()), last.name);
  EXPECT_NE(line.find(" 100      1000 "), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("  no")) << line;
  // An empty line parts the table from the sources that follow.
  std::getline(lines, line);
  EXPECT_EQ(line, "");
  // Takes whatever is left in the stream, so that extra text after the two attributions would fail
  // the comparison too.
  const std::string rest(std::istreambuf_iterator<char>(lines), {});
  EXPECT_EQ(rest, std::string(kInstanceAttribution) + "\n" + set->attribution);
  // Without the large set the list is the bundled one alone, its names' column as narrow as ever.
  EXPECT_TRUE(plain.str().starts_with("instance  jobs  machines"));
  EXPECT_EQ(plain.str().find("tai_"), std::string::npos);
}

}  // namespace
