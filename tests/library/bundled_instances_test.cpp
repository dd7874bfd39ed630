/*
 * Holds the instances built into the program against their sources in the repository: bounds.tsv,
 * the standard-format text files, the attribution text and the .dat files. Both sides are read
 * separately and compared field by field, with the bundled list expected in the order of the
 * table. Further tests cover how an instance argument is resolved, which depends on the current
 * folder; they change that folder for the whole process and put it back afterwards. The last test
 * loads each .dat file into the main window's grid.
 */
#include "library/bundled_instances.h"

#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "benchmarks/benchmark_instances.h"
#include "init/problem_cells.h"
#include "init/problem_file.h"
#include "library/bounds_file.h"
#include "platform/text_file.h"
#include "support/window_fixture.h"

namespace {

std::string Source(const std::string& name) { return std::string(CORVANE_INSTANCES_SOURCE) + "/" + name; }

// A plain row filled by BoundsTable with stream extraction instead of the library's table reader,
// so the expected values do not rest on the code being tested.
struct BoundsRow {
  std::string name;
  int jobs, machines, lower, upper;
  std::string status;
};

// bounds.tsv as it is in the repository.
std::vector<BoundsRow> BoundsTable() {
  std::ifstream in(Source("bounds.tsv"));
  std::string line;
  std::getline(in, line);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
  // the rows. If the file cannot be opened, line stays empty and this check reports it.
  EXPECT_EQ(line, "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus");
  std::vector<BoundsRow> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    BoundsRow row;
    fields >> row.name >> row.jobs >> row.machines >> row.lower >> row.upper >> row.status;
    // A line with too few fields, or a word where a number belongs, leaves the stream failed, and
    // the line is shown.
    EXPECT_TRUE(fields) << line;
    rows.push_back(row);
  }
  return rows;
}

// The ASSERTs leave only this function, not the test that called it. They come first because the
// loop indexes both lists by the size of a.
void ExpectSameProblem(const LoadedProblem& a, const LoadedProblem& b, const std::string& label) {
  ASSERT_EQ(a.jobs, b.jobs) << label;
  ASSERT_EQ(a.machines, b.machines) << label;
  ASSERT_EQ(a.pairs.size(), b.pairs.size()) << label;
  for (std::size_t i = 0; i < a.pairs.size(); ++i) {
    EXPECT_EQ(a.pairs[i].Machine, b.pairs[i].Machine) << label << " pair " << i;
    EXPECT_EQ(a.pairs[i].Time, b.pairs[i].Time) << label << " pair " << i;
  }
}

TEST(BundledInstancesTest, AreTheInstancesOfTheBoundsTableWithTheirBounds) {
  const std::vector<BoundsRow> rows = BoundsTable();
  const auto bundled = BundledInstances();
  ASSERT_EQ(bundled.size(), 242u);
  // Asserted before the loop, which walks both lists by one index and so also requires the same
  // order.
  ASSERT_EQ(rows.size(), bundled.size());
  int closed = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BundledInstance& instance = bundled[i];
    const BoundsRow& row = rows[i];
    EXPECT_EQ(instance.name, row.name);
    EXPECT_EQ(instance.jobs, row.jobs) << row.name;
    EXPECT_EQ(instance.machines, row.machines) << row.name;
    EXPECT_EQ(instance.bounds.lower, row.lower) << row.name;
    EXPECT_EQ(instance.bounds.upper, row.upper) << row.name;
    EXPECT_EQ(instance.bounds.closed, row.status == "closed") << row.name;
    // Compares addresses: the lookup must return the element of the bundled list itself, not an
    // equal copy.
    EXPECT_EQ(FindBundledInstance(row.name), &instance);
    closed += instance.bounds.closed;
  }
  EXPECT_EQ(closed, 182);
  // Demirkol, Mehta and Uzsoy's 80 follow Taillard's, 20 to 50 jobs on 15 or 20 machines.
  for (int i = 1; i <= 80; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "dmu%02d", i);
    const BundledInstance* dmu = FindBundledInstance(name);
    ASSERT_NE(dmu, nullptr) << name;
    // dmu01 is expected at index 162 and dmu80 at 241, the last of the 242.
    EXPECT_EQ(dmu, &bundled[161 + std::size_t(i)]) << name;
    EXPECT_TRUE(dmu->Fits()) << name;
    EXPECT_TRUE(dmu->jobs >= 20 && dmu->jobs <= 50 && (dmu->machines == 15 || dmu->machines == 20)) << name;
  }
  // The lookup is exact: a missing zero or a capital letter finds nothing. Ignoring case is left
  // to ListedInstanceName, tested below.
  EXPECT_EQ(FindBundledInstance("la1"), nullptr);
  EXPECT_EQ(FindBundledInstance("LA01"), nullptr);
  EXPECT_EQ(FindBundledInstance(""), nullptr);
}

TEST(BundledInstancesTest, ReadAsTheirFilesRead) {
  for (const BundledInstance& instance : BundledInstances()) {
    const std::string file = Source(std::string(instance.name) + ".txt");
    if (instance.Fits()) {
      ExpectSameProblem(ReadBundledInstance(instance), ReadStandardInstance(file), instance.name);
      continue;
    }
    // Too large for a run: refused as its file is, with the capacity.
    const std::string reason = ": 100 jobs on 20 machines; Corvane holds 1 to 50 of each";
    EXPECT_EQ(instance.jobs, 100) << instance.name;
    // The inner try checks the message and throws again, so EXPECT_THROW still sees the exception.
    // Without the rethrow a correct refusal would be reported as missing.
    EXPECT_THROW(
        {
          try {
            ReadBundledInstance(instance);
          } catch (const ProblemFormatError& e) {
            EXPECT_EQ(e.what(), instance.name + reason);
            throw;
          }
        },
        ProblemFormatError);
    EXPECT_THROW(ReadStandardInstance(file), ProblemFormatError);
  }
}

TEST(BundledInstancesTest, TheBuiltInBenchmarksAreTheBundledOnesAtTheirOptimum) {
  for (const BenchmarkInstance& benchmark : kBenchmarkInstances) {
    const BundledInstance* instance = FindBundledInstance(benchmark.Name);
    ASSERT_NE(instance, nullptr) << benchmark.Name;
    EXPECT_TRUE(instance->bounds.closed);
    EXPECT_EQ(instance->bounds.upper, benchmark.Optimum) << benchmark.Name;
    // The built-in benchmark holds its pairs as a bare array, so the end is worked out as jobs
    // times machines; a 10 x 5 problem would take 50 pairs.
    LoadedProblem built_in{benchmark.JobNum,
                           benchmark.MachineNum,
                           {benchmark.Pairs, benchmark.Pairs + benchmark.JobNum * benchmark.MachineNum}};
    ExpectSameProblem(ReadBundledInstance(*instance), built_in, benchmark.Name);
  }
}

TEST(BundledInstancesTest, TheListAgreesWithTheBoundsTableAndNamesItsSource) {
  std::ostringstream out;
  WriteInstanceList(out);
  // One stream is read in order through the rest of the test: heading, a line for each row of the
  // table, an empty line, then the attribution. A row too many or too few would shift everything
  // after it.
  std::istringstream list(out.str());
  std::string line;
  std::getline(list, line);
  EXPECT_EQ(line, "instance  jobs  machines  lower  upper  status  fits 50x50");
  for (const BoundsRow& row : BoundsTable()) {
    std::getline(list, line);
    std::istringstream fields(line);
    BoundsRow listed;
    std::string fits, rest;
    fields >> listed.name >> listed.jobs >> listed.machines >> listed.lower >> listed.upper >>
        listed.status >> fits;
    // Extraction has to fail here, which shows that nothing follows the "fits" column.
    EXPECT_FALSE(fields >> rest) << line;
    EXPECT_EQ(listed.name, row.name);
    EXPECT_EQ(listed.jobs, row.jobs) << line;
    EXPECT_EQ(listed.machines, row.machines) << line;
    EXPECT_EQ(listed.lower, row.lower) << line;
    EXPECT_EQ(listed.upper, row.upper) << line;
    EXPECT_EQ(listed.status, row.status) << line;
    // Only Taillard's 100 x 20 instances, ta71 ... ta80, are too large.
    const bool too_large = row.name >= "ta71" && row.name <= "ta80" && row.name.size() == 4;
    EXPECT_EQ(fits, too_large ? "no" : "yes") << line;
  }
  std::getline(list, line);
  EXPECT_EQ(line, "");
  // Then the source of the bounds, their date and licence, as installed beside the data.
  const std::string attribution(std::istreambuf_iterator<char>(list), {});
  // The stream iterators above take the remainder character by character, with white space kept,
  // so this compares the attribution exactly, line ends included.
  EXPECT_EQ(attribution, kInstanceAttribution);
  std::ifstream file(Source("ATTRIBUTION"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), kInstanceAttribution);
  for (const std::string_view credit :
       {std::string_view("ScheduleOpt"), kCarriedBoundsDate, std::string_view("CC BY-SA 4.0"),
        std::string_view("Demirkol, Mehta, Uzsoy 1998")})
    EXPECT_NE(attribution.find(credit), std::string::npos) << credit;
}

TEST(BundledInstancesTest, AnInstanceArgumentIsAnExistingPathOrElseABundledName) {
  const ChosenInstance bundled = ReadInstanceArgument("la01");
  EXPECT_EQ(bundled.name, "la01");
  ASSERT_TRUE(bundled.bounds);
  EXPECT_EQ(bundled.bounds->upper, 666);
  ExpectSameProblem(bundled.problem, ReadStandardInstance(Source("la01.txt")), "la01");

  const ChosenInstance file = ReadInstanceArgument(Source("ft06.txt"));
  EXPECT_EQ(file.name, "ft06");
  // Only a bundled or large-set name brings bounds with it; ft06.txt gets none, although ft06 is
  // bundled.
  EXPECT_FALSE(file.bounds);  // a file is a problem of its own, whatever its name

  // A file in the working folder named as a bundled instance wins.
  QTemporaryDir folder;
  // One job on one machine, a single operation on machine 0 lasting 5. The bundled la01 has 10
  // jobs, so the job count tells which of the two was read.
  std::ofstream(folder.filePath("la01").toStdString()) << "1 1\n0 5\n";
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(folder.path().toStdString());
  const ChosenInstance local = ReadInstanceArgument("la01");
  // Put back before the checks and before folder is deleted, since the cases below again expect
  // names to be resolved from the original folder.
  std::filesystem::current_path(here);
  EXPECT_EQ(local.problem.jobs, 1);
  EXPECT_FALSE(local.bounds);

  // Three different ways to fail: an unknown name gets the nearest bundled one as a hint, a
  // bundled instance that is too large gets the capacity, and an argument with a folder in it is
  // taken as a path and gets the system's reason.
  const struct {
    const char* argument;
    const char* refusal;
  } refused[] = {
      {"la99",
       "no file or bundled instance named 'la99'; did you mean la09? (corvane-batch --list-instances lists "
       "the "
       "bundled ones)"},
      {"ta71", "ta71: 100 jobs on 20 machines; Corvane holds 1 to 50 of each"},
      {"x/la01", "cannot open x/la01: No such file or directory"},
  };
  for (const auto& c : refused) {
    try {
      ReadInstanceArgument(c.argument);
      ADD_FAILURE() << c.argument;
    } catch (const ProblemFormatError& e) {
      EXPECT_EQ(e.what(), std::string(c.refusal));
    }
  }
}

// A bundled or large-set name is matched whatever the case of its letters
// and read under its listed name; a path that is there, or any path with a
// folder, stays as it is, and so does a name no instance has.
TEST(BundledInstancesTest, AnInstanceNameIsMatchedWhateverTheCaseOfItsLetters) {
  QTemporaryDir folder;
  // Makes "LA02" an existing path, so it must stay as typed while "LA01", with no such file,
  // becomes la01.
  std::ofstream(folder.filePath("LA02").toStdString()) << "1 1\n0 5\n";
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(folder.path().toStdString());
  const struct {
    const char* argument;
    const char* listed;
  } cases[] = {
      {"LA01", "la01"}, {"Ta15", "ta15"},     {"DMU80", "dmu80"},   {"TAI_10_10_1", "tai_10_10_1"},
      {"la01", "la01"}, {"LA02", "LA02"},     {"x/LA01", "x/LA01"}, {"LA99", "LA99"},
      {"", ""},         {"LA01#a", "LA01#a"},
  };
  // Has to run while the temporary folder is current, because whether a file exists decides the
  // answer for LA02. "LA01#a" shows that a name followed by anything else is not matched.
  for (const auto& c : cases) EXPECT_EQ(ListedInstanceName(c.argument), c.listed) << c.argument;
  const ChosenInstance upper = ReadInstanceArgument("LA01");
  EXPECT_EQ(upper.problem.jobs, 10);  // the bundled la01, not the file LA02
  std::filesystem::current_path(here);
  EXPECT_EQ(upper.name, "la01");
  ASSERT_TRUE(upper.bounds);
  EXPECT_EQ(upper.bounds->upper, 666);
  EXPECT_EQ(ReadInstanceArgument("tai_10_10_1").name, ReadInstanceArgument("Tai_10_10_1").name);
  // Expansion gives the listed name too, here as a list of one.
  EXPECT_EQ(ExpandInstanceArgument("TA15"), std::vector<std::string>{"ta15"});
  try {
    ReadInstanceArgument("LA41");
    ADD_FAILURE() << "there is no la41";
  } catch (const ProblemFormatError& e) {
    // The first 62 characters end at the opening bracket, so the hint inside the brackets is not
    // compared. The name appears as it was typed, in capitals.
    EXPECT_EQ(std::string(e.what()).substr(0, 62),
              "no file or bundled instance named 'LA41'; did you mean la01? (");
  }
}

using InstanceDataFileTest = WindowTest;

// Each data file begins with a heading line that the reader skips: the
// instance's name, size, bounds and source, with no bracket in it.
TEST_F(InstanceDataFileTest, EachDataFileReadsIntoTheGridOfItsInstance) {
  // The same grid takes each instance in turn, so the row and column checks below also show that a
  // load resizes what the one before left.
  TStringGrid& grid = *Form1->StringGrid2;
  for (const BundledInstance& instance : BundledInstances()) {
    // ReadBundledInstance refuses the instances of 100 jobs, so the text is read directly, with
    // 100 as the last argument, to cover those as well.
    const LoadedProblem problem = ReadStandardText(instance.text, instance.name, 100);
    std::ifstream data(std::string(CORVANE_INSTANCE_DATA) + "/" + instance.name + ".dat");
    std::string heading;
    std::getline(data, heading);
    const std::string expected =
        std::string(instance.name) + ": " + std::to_string(instance.jobs) + " jobs x " +
        std::to_string(instance.machines) + " machines, makespan bounds " +
        std::to_string(instance.bounds.lower) + " to " + std::to_string(instance.bounds.upper) +
        (instance.bounds.closed ? " (closed: the optimum); instance from " : " (open); instance from ");
    EXPECT_EQ(heading.substr(0, expected.size()), expected);
    EXPECT_NE(heading.find(", bounds from the ScheduleOpt benchmarks (CC BY-SA 4.0"), std::string::npos)
        << heading;
    // Looks for either of two characters, "[" or the byte 0xFF; neither may occur in the heading.
    EXPECT_EQ(heading.find_first_of("[\xFF"), std::string::npos) << heading;
    TTextFile file;
    ASSERT_TRUE(file.Open(std::string(CORVANE_INSTANCE_DATA) + "/" + instance.name + ".dat"))
        << instance.name;
    ASSERT_TRUE(ReadProblemFile(file, grid)) << instance.name;
    ASSERT_EQ(grid.RowCount(), instance.jobs) << instance.name;
    ASSERT_EQ(grid.ColCount(), instance.machines) << instance.name;
    for (int j = 0; j < instance.jobs; ++j) {
      for (int k = 0; k < instance.machines; ++k) {
        // Pairs are stored job after job, while Cell takes the column first. With 5 machines, job
        // 2 and operation 3 are pair 2 * 5 + 3 = 13 and cell (3, 2).
        const BenchmarkPair& pair = problem.pairs[j * instance.machines + k];
        ASSERT_EQ(grid.Cell(k, j), ProblemCellText(pair.Machine, pair.Time))
            << instance.name << " " << j << "," << k;
      }
    }
  }
  // Checked after all the loads: none of them may have shown the user a message.
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
