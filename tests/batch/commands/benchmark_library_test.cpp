// The benchmark library through the real corvane-batch: bundled instances
// by name, bounds and the gap, schedule export and verify.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "library/bundled_instances.h"

namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome BatchProgram(const QStringList& args, const QString& folder = {}) {
  QProcess process;
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(CORVANE_BATCH_PROGRAM, args);
  process.waitForFinished(120000);
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

QString Data(const char* name) { return QString(CORVANE_TEST_DATA) + "/" + name; }
QString Source(const char* name) { return QString(CORVANE_INSTANCES_SOURCE) + "/" + name; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString());
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const QString& path, const std::string& text) { std::ofstream(path.toStdString()) << text; }

// The makespan the log's last line reports: "Job完了時刻(適合度) = 1022".
long long LogMakespan(const std::string& log) {
  const std::string last = Lines(log).back();
  return std::stoll(last.substr(last.rfind('=') + 1));
}

TEST(BenchmarkLibraryTest, ABundledInstanceRunsAsItsStandardFormFileAndItsInstalledDataFile) {
  const QStringList run = {"--seed", "4321", "--generations", "40", "--selection", "tournament"};
  const Outcome bundled = BatchProgram(QStringList{"--instance", "la01"} + run);
  ASSERT_EQ(bundled.status, 0) << bundled.err;
  EXPECT_EQ(bundled.err, "");
  EXPECT_NE(bundled.out.find("仕事数 = 10,機械数 = 5"), std::string::npos) << bundled.out;
  EXPECT_EQ(BatchProgram(QStringList{"--instance", Source("la01.txt")} + run).out, bundled.out);
  EXPECT_EQ(BatchProgram(QStringList{"--file", QString(CORVANE_INSTANCE_DATA) + "/la01.dat"} + run).out,
            bundled.out);
  // Several runs in worker processes read it by name just the same, and
  // know its bounds; the file has none.
  const QStringList runs = {"--runs", "3", "--jobs", "2", "--json"};
  const nlohmann::json by_name =
      nlohmann::json::parse(BatchProgram(QStringList{"--instance", "la01"} + run + runs).out);
  const nlohmann::json by_path =
      nlohmann::json::parse(BatchProgram(QStringList{"--instance", Source("la01.txt")} + run + runs).out);
  EXPECT_EQ(by_name["problem"], "la01");
  EXPECT_EQ(by_name["bounds"], nlohmann::json({{"lower", 666},
                                               {"upper", 666},
                                               {"closed", true},
                                               {"source", "bundled"},
                                               {"lower_date", "2026-08-19"},
                                               {"upper_date", "2026-08-19"}}));
  // The file's runs are measured against its trivial lower bound, which for
  // la01 is its optimum.
  EXPECT_EQ(by_path.count("bounds"), 0u);
  EXPECT_EQ(by_path["trivial_lower_bound"], 666);
  ASSERT_EQ(by_name["runs"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    nlohmann::json named = by_name["runs"][i], by_file = by_path["runs"][i];
    EXPECT_DOUBLE_EQ(named["gap"].get<double>(), (named["best"].get<int>() - 666) * 100.0 / 666);
    EXPECT_EQ(by_file["gap_to_trivial_lower_bound"], named["gap"]);
    named.erase("gap");
    by_file.erase("gap_to_trivial_lower_bound");
    EXPECT_EQ(named, by_file);
  }
}

TEST(BenchmarkLibraryTest, AnInstanceArgumentThatIsNoProblemIsRefused) {
  QTemporaryDir folder;
  // A file there named like a bundled instance is read as the file.
  WriteFile(folder.filePath("la01"), "1 1\n0 5\n");
  const struct {
    QStringList args;
    std::string err;
  } cases[] = {
      {{"--instance", "la1"},
       "corvane-batch: --instance: no file or bundled instance named 'la1'; did you mean la01? "
       "(corvane-batch "
       "--list-instances lists the bundled ones)\n"},
      {{"--instance", "nothing-like-it"},
       "corvane-batch: --instance: no file or bundled instance named 'nothing-like-it' (corvane-batch "
       "--list-instances lists the bundled ones)\n"},
      {{"--instance", "la01,nothing-like-it", "--seed", "1", "--out", folder.filePath("runs")},
       "corvane-batch: --instance nothing-like-it: no file or bundled instance named 'nothing-like-it' "
       "(corvane-batch --list-instances lists the bundled ones)\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = BatchProgram(c.args, folder.path());
    EXPECT_EQ(outcome.status, 2) << c.err;
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
  }
  const Outcome path =
      BatchProgram({"--instance", "la01", "--seed", "1", "--generations", "2"}, folder.path());
  EXPECT_EQ(path.status, 0) << path.err;
  EXPECT_NE(path.out.find("仕事数 = 1,機械数 = 1"), std::string::npos) << path.out;
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("runs")));
}

TEST(BenchmarkLibraryTest, InstancesBeyondTheWindowRunAndTheirSchedulesVerify) {
  QTemporaryDir folder;
  for (const char* name : {"ta71", "tai_1000_10_1"}) {
    const QString schedule = folder.filePath(QString(name) + ".csv");
    const Outcome run = BatchProgram({"--instance", name, "--population", "10", "--generations", "3",
                                      "--runs", "2", "--seed", "5", "--json", "--schedule", schedule});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json runs = nlohmann::json::parse(run.out)["runs"];
    QStringList makespans;
    for (const nlohmann::json& r : runs)
      makespans << QString::fromStdString(std::to_string(r["seed"].get<int>()) + "=" +
                                          std::to_string(r["best"].get<int>()));
    const Outcome verified =
        BatchProgram({"verify", "--instance", name, schedule, "--makespan", makespans.join(",")});
    EXPECT_EQ(verified.status, 0) << name << ": " << verified.out << verified.err;
  }
}

// --instance LA01 is la01 in every command: its runs, its records, its
// experiment (the same runs, from the command line and from a file, as
// la01's), verify and gantt's title.
TEST(BenchmarkLibraryTest, AnInstanceNameIsMatchedWhateverTheCaseOfItsLetters) {
  QTemporaryDir folder;
  const QStringList run = {"--seed", "1", "--generations", "2"};
  const nlohmann::json json =
      nlohmann::json::parse(BatchProgram(QStringList{"--instance", "LA01", "--json"} + run).out);
  EXPECT_EQ(json["problem"], "la01");
  EXPECT_EQ(json["bounds"]["upper"], 666);
  const QString records = folder.filePath("records");
  const Outcome made = BatchProgram(QStringList{"--instance", "LA01,Ta15", "--out", records} + run);
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string record = ReadFile(records + "/la01/p50-g2-c0.6-m0.02-e0.03-roulette-818cd9d9/s1.json");
  EXPECT_EQ(nlohmann::json::parse(record)["instance"]["name"], "la01");
  EXPECT_TRUE(QFileInfo::exists(records + "/ta15"));
  const Outcome again = BatchProgram(QStringList{"--instance", "la01,ta15", "--out", records} + run);
  EXPECT_EQ(again.err, "corvane-batch: 2 runs: 0 made, 2 already recorded\n");
  WriteFile(folder.filePath("upper.toml"),
            "instance = [\"LA01\", \"TA15\"]\nseed = 1\n[setup]\ngenerations = 2\n");
  EXPECT_EQ(BatchProgram({"--experiment", folder.filePath("upper.toml"), "--out", records}).err, again.err);

  const QString schedule = folder.filePath("la01.csv");
  ASSERT_EQ(BatchProgram(QStringList{"--instance", "LA01", "--schedule", schedule} + run).status, 0);
  EXPECT_EQ(BatchProgram({"verify", "--instance", "La01", schedule}).status, 0);
  const Outcome drawn =
      BatchProgram({"gantt", "--instance", "LA01", schedule, "--out", folder.filePath("la01.svg")});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(ReadFile(folder.filePath("la01.svg")).find(">la01 (10 jobs x 5 machines), seed 1<"),
            std::string::npos);
}

TEST(BenchmarkLibraryTest, TheListOfInstancesAgreesWithTheBoundsTable) {
  const Outcome listed = BatchProgram({"--list-instances"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  const std::vector<std::string> lines = Lines(listed.out);
  const std::vector<std::string> table = Lines(ReadFile(Source("bounds.tsv")));
  ASSERT_GT(lines.size(), table.size());
  EXPECT_EQ(lines[0], "instance  jobs  machines  lower  upper  status  fits 50x50");
  for (std::size_t i = 1; i < table.size(); ++i) {
    std::istringstream row(table[i]), shown(lines[i]);
    std::string name, listed_name, status, listed_status, fits;
    int numbers[4], listed_numbers[4];
    row >> name >> numbers[0] >> numbers[1] >> numbers[2] >> numbers[3] >> status;
    shown >> listed_name >> listed_numbers[0] >> listed_numbers[1] >> listed_numbers[2] >>
        listed_numbers[3] >> listed_status >> fits;
    EXPECT_EQ(listed_name, name);
    EXPECT_TRUE(std::equal(numbers, numbers + 4, listed_numbers)) << lines[i];
    EXPECT_EQ(listed_status, status);
    EXPECT_EQ(fits, numbers[0] <= 50 && numbers[1] <= 50 ? "yes" : "no") << lines[i];
  }
  // Then the bounds' source, date and licence.
  EXPECT_EQ(lines[table.size()], "");
  EXPECT_NE(listed.out.find(std::string(kInstanceAttribution)), std::string::npos);
}

TEST(BenchmarkLibraryTest, TheGapIsToTheUpperBoundAndZeroForARunThatReachesIt) {
  // Seeds 1 ... 6 of ft06 at 20 generations: some reach its optimum 55 and stop there, others do not.
  const QStringList runs = {"--runs", "6", "--seed", "1", "--generations", "20"};
  const Outcome table = BatchProgram(QStringList{"--benchmark", "ft06"} + runs);
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = Lines(table.out);
  ASSERT_EQ(lines.size(), 1 + 6 + 2u);
  EXPECT_EQ(lines[0], " seed   best  generation  optimum   gap%");
  int reached = 0;
  for (int i = 1; i <= 6; ++i) {
    std::istringstream row(lines[i]);
    int seed = 0, best = 0, generation = 0;
    std::string optimum, gap;
    row >> seed >> best >> generation >> optimum >> gap;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%.1f", (best - 55) * 100.0 / 55);
    EXPECT_EQ(gap, expected) << lines[i];
    if (best == 55) {
      EXPECT_EQ(gap, "0.0");
      EXPECT_EQ(optimum, "yes");
      ++reached;
    }
  }
  ASSERT_GT(reached, 0) << "no run reached the optimum: choose other seeds";
  ASSERT_LT(reached, 6) << "every run reached the optimum: choose other seeds";
  EXPECT_EQ(lines[8].rfind("gap to the upper bound 55: mean ", 0), 0u) << lines[8];
  EXPECT_NE(lines[8].find("; upper bound reached in " + std::to_string(reached) + " of 6"),
            std::string::npos);

  const nlohmann::json json =
      nlohmann::json::parse(BatchProgram(QStringList{"--benchmark", "ft06", "--json"} + runs).out);
  EXPECT_EQ(json["bounds"], nlohmann::json({{"lower", 55},
                                            {"upper", 55},
                                            {"closed", true},
                                            {"source", "bundled"},
                                            {"lower_date", "2026-08-19"},
                                            {"upper_date", "2026-08-19"}}));
  for (const nlohmann::json& run : json["runs"])
    EXPECT_DOUBLE_EQ(run["gap"].get<double>(), (run["best"].get<int>() - 55) * 100.0 / 55);
  EXPECT_EQ(json["summary"]["upper_bound_reached"], reached);

  // A problem of one's own gets the same gaps from the bound given for it; its
  // runs do not stop at it.
  const Outcome own = BatchProgram(QStringList{"--file", Data("ft06.dat"), "--upper-bound", "55"} + runs);
  EXPECT_EQ(Lines(own.out)[0], lines[0]);
  // With a lower bound alone, the table is as it always was.
  const Outcome lower = BatchProgram(QStringList{"--file", Data("ft06.dat"), "--lower-bound", "50"} + runs);
  EXPECT_EQ(Lines(lower.out)[0], " seed   best  generation  optimum");
  EXPECT_EQ(Lines(lower.out).size(), 1 + 6 + 1u);
}

TEST(BenchmarkLibraryTest, AProblemWithoutKnownBoundsHasTheGapToItsTrivialLowerBound) {
  // ft06's job 1 runs 8 + 5 + 10 + 10 + 10 + 4 = 47, longer than its busiest
  // machine, machine 5, runs (3 + 10 + 8 + 9 + 4 + 9 = 43).
  const QStringList runs = {"--file", Data("ft06.dat"), "--runs", "6", "--seed", "1", "--generations", "20"};
  const Outcome table = BatchProgram(runs);
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = Lines(table.out);
  ASSERT_EQ(lines.size(), 1 + 6 + 2u);
  EXPECT_EQ(lines[0], " seed   best  generation  optimum   gap%");
  std::vector<int> bests;
  for (int i = 1; i <= 6; ++i) {
    std::istringstream row(lines[i]);
    int seed = 0, best = 0, generation = 0;
    std::string optimum, gap;
    row >> seed >> best >> generation >> optimum >> gap;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%.1f", (best - 47) * 100.0 / 47);
    EXPECT_EQ(gap, expected) << lines[i];
    bests.push_back(best);
  }
  char summary[128];
  const double mean = std::accumulate(bests.begin(), bests.end(), 0.0) / 6;
  std::snprintf(
      summary, sizeof summary,
      "gap to the trivial lower bound 47: mean %.1f%%, best %.1f%%; trivial lower bound reached in 0 "
      "of 6",
      (mean - 47) * 100 / 47, (*std::min_element(bests.begin(), bests.end()) - 47) * 100.0 / 47);
  EXPECT_EQ(lines[8], summary);

  const nlohmann::json json = nlohmann::json::parse(BatchProgram(runs + QStringList{"--json"}).out);
  EXPECT_EQ(json.count("bounds"), 0u);
  EXPECT_EQ(json["trivial_lower_bound"], 47);
  for (const nlohmann::json& run : json["runs"]) {
    EXPECT_EQ(run.count("gap"), 0u);
    EXPECT_DOUBLE_EQ(run["gap_to_trivial_lower_bound"].get<double>(),
                     (run["best"].get<int>() - 47) * 100.0 / 47);
  }
  EXPECT_DOUBLE_EQ(json["summary"]["mean_gap_to_trivial_lower_bound"].get<double>(), (mean - 47) * 100 / 47);
  EXPECT_EQ(json["summary"]["trivial_lower_bound_reached"], 0);
  EXPECT_EQ(json["summary"].count("mean_gap"), 0u);
}

TEST(BenchmarkLibraryTest, WithAllTheListOfInstancesGoesOnWithTheLargeSet) {
  const std::vector<std::string> bundled = Lines(BatchProgram({"--list-instances"}).out);
  const Outcome all = BatchProgram({"--list-instances", "--all"});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::vector<std::string> lines = Lines(all.out);
  const std::vector<std::string> large =
      Lines(ReadFile(QString(CORVANE_LARGE_INSTANCES_SOURCE) + "/bounds.tsv"));
  ASSERT_GT(lines.size(), bundled.size() + large.size() - 1);
  // The names' column as wide as the longest large name, the bundled
  // instances first, each as before but for the width.
  EXPECT_EQ(lines[0], "instance         jobs  machines  lower  upper  status  fits 50x50");
  EXPECT_EQ(lines[1], "abz5               10        10   1234   1234  closed  yes");
  EXPECT_EQ(lines[242], "dmu80              50        20   6460   6621  open    yes");
  EXPECT_EQ(lines[243], "tai_10_10_1        10        10   8219   8219  closed  yes");
  EXPECT_EQ(lines[242 + 80], "tai_100_1000_10   100      1000 521766 529918  open    no");
  EXPECT_NE(all.out.find(ReadFile(QString(CORVANE_LARGE_INSTANCES_SOURCE) + "/ATTRIBUTION")),
            std::string::npos);

  // A program without the large set beside it, or with one it cannot read,
  // says so; --all alone is no command.
  QTemporaryDir prefix;
  ASSERT_TRUE(QDir(prefix.path()).mkpath("bin") &&
              QDir(prefix.path()).mkpath("share/corvane/instances-large"));
  const QString program = prefix.filePath("bin/corvane-batch");
  ASSERT_TRUE(QFile::copy(CORVANE_BATCH_PROGRAM, program));
  QProcess alone;
  alone.start(program, {"--list-instances", "--all"});
  alone.waitForFinished(60000);
  EXPECT_EQ(alone.exitCode(), 2);
  EXPECT_EQ(alone.readAllStandardError().toStdString(),
            "corvane-batch: --list-instances --all: the large set is not installed (no " +
                prefix.filePath("share/corvane/instances-large").toStdString() + "/bounds.tsv)\n");
  WriteFile(prefix.filePath("share/corvane/instances-large/bounds.tsv"), "name\tsize\n");
  alone.start(program, {"--list-instances", "--all"});
  alone.waitForFinished(60000);
  EXPECT_EQ(alone.exitCode(), 2);
  EXPECT_EQ(
      alone.readAllStandardError().toStdString().rfind(
          "corvane-batch: --list-instances --all: " +
              prefix.filePath("share/corvane/instances-large/bounds.tsv").toStdString() + ":1: expected",
          0),
      0u);
  const Outcome only_all = BatchProgram({"--all"});
  EXPECT_EQ(only_all.status, 2);
  EXPECT_EQ(only_all.err,
            "corvane-batch: --all lists the large set with --list-instances: give both\nTry 'corvane-batch "
            "--help'.\n");
}

// A bounds table and ScheduleOpt's bks.json, the instances each names and the
// others, as the runs' table and --json say which bounds they used.
TEST(BenchmarkLibraryTest, ABoundsFileReplacesTheBoundsOfTheInstancesItNamesAndTheOutputsSaySo) {
  QTemporaryDir folder;
  const QString table = folder.filePath("new.tsv"), bks = folder.filePath("bks.json");
  WriteFile(table,
            "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus\nla01\t10\t5\t600\t700\topen\n"
            "tai_10_10_1\t10\t10\t8000\t8300\topen\n");
  WriteFile(
      bks,
      R"([{"instance": "la01", "size": "10 x 5", "type": "jobshop", "lower_bound": 660, "upper_bound": 666,
  "lb_data": [{"value": 600, "date": "2020-01-01"}, {"value": 660, "date": "2025-06-01"}],
  "ub_data": [{"value": 666, "date": "2026-02-11"}]}])");
  const QStringList runs = {"--runs", "3", "--seed", "1", "--generations", "20"};
  const struct {
    QStringList problem;
    QString bounds;
    std::string gap, last;
  } cases[] = {
      {{"--instance", "la01"},
       table,
       "gap to the upper bound 700: ",
       "bounds of la01: lower 600, upper 700, from " + table.toStdString()},
      {{"--instance", "la01"},
       bks,
       "gap to the upper bound 666: ",
       "bounds of la01: lower 660 of 2025-06-01, upper 666 of 2026-02-11, from " + bks.toStdString()},
      {{"--instance", "tai_10_10_1"},
       table,
       "gap to the upper bound 8300: ",
       "bounds of tai_10_10_1: lower 8000, upper 8300, from " + table.toStdString()},
      {{"--benchmark", "ft10"},
       table,
       "gap to the upper bound 930: ",
       "bounds of ft10: lower 930 of 2026-08-19, upper 930 of 2026-08-19, bundled; " + table.toStdString() +
           " does not name it"},
      {{"--file", Data("ft06.dat")},
       bks,
       "gap to the trivial lower bound 47: ",
       "bounds of ft06: none known; " + bks.toStdString() + " gives bounds of Corvane's instances only"},
      {{"--file", Data("ft06.dat"), "--upper-bound", "60"},
       table,
       "gap to the upper bound 60: ",
       "bounds of ft06: lower none, upper 60, given; " + table.toStdString() +
           " gives bounds of Corvane's instances only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    const Outcome outcome = BatchProgram(c.problem + QStringList{"--bounds", c.bounds} + runs);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 1 + 3 + 3u);
    EXPECT_EQ(lines[5].rfind(c.gap, 0), 0u) << lines[5];
    EXPECT_EQ(lines[6], c.last);
    // Without --bounds the table is as it was.
    if (c.problem[0] == "--benchmark") {
      const std::vector<std::string> carried = Lines(BatchProgram(c.problem + runs).out);
      EXPECT_EQ(carried, std::vector<std::string>(lines.begin(), lines.end() - 1));
    }
  }

  const nlohmann::json json = nlohmann::json::parse(
      BatchProgram(QStringList{"--instance", "la01", "--bounds", bks, "--json"} + runs).out);
  EXPECT_EQ(json["bounds_file"], bks.toStdString());
  EXPECT_EQ(json["bounds"], nlohmann::json({{"lower", 660},
                                            {"upper", 666},
                                            {"closed", false},
                                            {"source", bks.toStdString()},
                                            {"lower_date", "2025-06-01"},
                                            {"upper_date", "2026-02-11"}}));
  for (const nlohmann::json& run : json["runs"])
    EXPECT_DOUBLE_EQ(run["gap"].get<double>(), (run["best"].get<int>() - 666) * 100.0 / 666);

  // An experiment's workers read the file from the parent, as the parent read
  // it: here from a pipe, which cannot be read twice.
  QProcess shell;
  const QString out = folder.filePath("runs");
  shell.start("bash",
              {"-c", QString("'%1' --instance la01 --bounds <(cat '%2') --target ub --runs 4 --seed 1 "
                             "--generations 100 --jobs 2 --out '%3'")
                         .arg(CORVANE_BATCH_PROGRAM, table, out)});
  ASSERT_TRUE(shell.waitForFinished(120000));
  ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  QDirIterator records(out, {"s*.json"}, QDir::Files, QDirIterator::Subdirectories);
  int read = 0;
  while (records.hasNext()) {
    const nlohmann::json record = nlohmann::json::parse(ReadFile(records.next()));
    EXPECT_EQ(record["budgets"]["target"], 700);
    EXPECT_EQ(record["instance"]["upper_bound"], 700);
    EXPECT_EQ(record["stop_reason"], record["best"].get<int>() <= 700 ? "target" : "generations");
    ++read;
  }
  EXPECT_EQ(read, 4);
}

TEST(BenchmarkLibraryTest, ABoundsFileThatCannotBeTakenIsRefusedWithItsLine) {
  QTemporaryDir folder;
  const QString unknown = folder.filePath("unknown.tsv"), above = folder.filePath("above.json");
  WriteFile(unknown,
            "instance\tjobs\tmachines\tlower_bound\tupper_bound\tstatus\nla01\t10\t5\t666\t666\tclosed\n"
            "mine\t3\t3\t10\t12\topen\n");
  WriteFile(above, "[\n{\"instance\": \"ta01js\", \"lower_bound\": 1240,\n \"upper_bound\": 1231}]\n");
  const std::string missing = folder.filePath("missing.tsv").toStdString();
  const struct {
    QStringList args;
    std::string err;
  } cases[] = {
      {{"--instance", "la01", "--bounds", unknown},
       "corvane-batch: --bounds: " + unknown.toStdString() +
           ":3: 'mine' is neither a bundled instance nor one of the large set (corvane-batch "
           "--list-instances --all "
           "lists them)\nTry 'corvane-batch --help'.\n"},
      {{"--instance", "ta01", "--bounds", above, "--runs", "2", "--seed", "1", "--out",
        folder.filePath("runs")},
       "corvane-batch: --bounds: " + above.toStdString() +
           ":2: ta01js: the lower bound 1240 is above the upper bound 1231\nTry 'corvane-batch --help'.\n"},
      {{"bounds", "--compare", above},
       "corvane-batch: bounds: --compare: " + above.toStdString() +
           ":2: ta01js: the lower bound 1240 is above the upper bound 1231\n"},
      {{"bounds", "--compare", QString::fromStdString(missing)},
       "corvane-batch: bounds: --compare: cannot open " + missing + ": No such file or directory\n"},
      {{"bounds"},
       "corvane-batch: bounds: give the file to compare: --compare FILE\nTry 'corvane-batch --help'.\n"},
      {{"--instance", "tai_10_10_1", "--upper-bound", "9000"},
       "corvane-batch: --upper-bound: tai_10_10_1 carries its best known bounds (lower 8219, upper 8219); "
       "--upper-bound is for a problem of one's own\nTry 'corvane-batch --help'.\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = BatchProgram(c.args);
    EXPECT_EQ(outcome.status, 2) << c.err;
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("runs")));
}

TEST(BenchmarkLibraryTest, BoundsCompareListsWhatAFileChanges) {
  QTemporaryDir folder;
  const QString bks = folder.filePath("bks.json");
  // ta01's the same; swv07 proven at last; dmu80 of an older record; one
  // instance Corvane does not carry and one of another problem.
  WriteFile(bks, R"([
  {"instance": "ta01js", "size": "15 x 15", "type": "jobshop", "lower_bound": 1231, "upper_bound": 1231},
  {"instance": "dmu80", "size": "50 x 20", "type": "jobshop", "lower_bound": 6400, "upper_bound": 6621,
   "lb_data": [{"value": 6400, "date": "2019-03-01"}]},
  {"instance": "tai_1000_1000_1", "size": "1000 x 1000", "type": "jobshop", "lower_bound": 1, "upper_bound": 2},
  {"instance": "ta01", "type": "flowshop", "lower_bound": 1278, "upper_bound": 1278},
  {"instance": "swv07", "size": "20 x 15", "type": "jobshop", "lower_bound": 1580, "upper_bound": 1580,
   "lb_data": [{"value": 1580, "date": "2026-10-02"}], "ub_data": [{"value": 1580, "date": "2026-09-30"}]}
])");
  const Outcome compared = BatchProgram({"bounds", "--compare", bks});
  ASSERT_EQ(compared.status, 0) << compared.err;
  EXPECT_EQ(compared.err, "");
  const std::vector<std::string> lines = Lines(compared.out);
  ASSERT_EQ(lines.size(), 5u) << compared.out;
  EXPECT_EQ(lines[0],
            bks.toStdString() +
                " (bks.json) against the bounds Corvane carries (ScheduleOpt, 2026-08-19): 2 of the 3 "
                "instances of Corvane's it names change");
  EXPECT_EQ(lines[2].rfind("dmu80 ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("2019-03-01"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[2].substr(lines[2].size() - 6), "looser");
  EXPECT_EQ(lines[3].rfind("swv07 ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("2026-10-02  2026-09-30"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[3].substr(lines[3].size() - 10), "now closed");
  EXPECT_EQ(lines[4],
            "1 job-shop instance that the file names is not carried by Corvane and passed over: "
            "tai_1000_1000_1");
}

TEST(BenchmarkLibraryTest, AnExportedSchedulePassesVerifyWithTheMakespanOfTheLog) {
  QTemporaryDir folder;
  const QString one = folder.filePath("one.csv"), several = folder.filePath("several.csv");
  const Outcome run = BatchProgram({"--benchmark", "ft10", "--seed", "2024", "--schedule", one});
  ASSERT_EQ(run.status, 0) << run.err;
  const long long makespan = LogMakespan(run.out);
  const std::vector<std::string> rows = Lines(ReadFile(one));
  ASSERT_EQ(rows.size(), 1 + 100u);
  EXPECT_EQ(rows[0], "seed,job,operation,machine,start,end");
  EXPECT_EQ(rows[1].rfind("2024,0,0,", 0), 0u);
  EXPECT_EQ(rows[100].rfind("2024,9,9,", 0), 0u);
  const std::string valid = "seed 2024: valid, makespan " + std::to_string(makespan) + "\n";
  for (const QStringList& problem :
       {QStringList{"--instance", "ft10"}, QStringList{"--file", Data("ft10.dat")}}) {
    const Outcome verified =
        BatchProgram(QStringList{"verify"} + problem +
                     QStringList{one, "--makespan", "2024=" + QString::number(makespan)});
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_EQ(verified.out, valid);
  }

  // Several runs in workers: the JSON holds each run's schedule, the CSV the
  // same rows by seed, and every makespan is verified.
  const Outcome runs = BatchProgram({"--benchmark", "ft10", "--seed", "59998", "--runs", "4", "--jobs", "3",
                                     "--json", "--schedule", several});
  ASSERT_EQ(runs.status, 0) << runs.err;
  const nlohmann::json json = nlohmann::json::parse(runs.out);
  std::string expected_rows = "seed,job,operation,machine,start,end\n";
  QStringList makespans;
  std::vector<std::pair<int, const nlohmann::json*>> by_seed;
  for (const nlohmann::json& r : json["runs"]) by_seed.emplace_back(r["seed"].get<int>(), &r);
  std::sort(by_seed.begin(), by_seed.end());
  for (const auto& [seed, r] : by_seed) {
    ASSERT_EQ((*r)["schedule"].size(), 100u);
    for (const nlohmann::json& o : (*r)["schedule"])
      expected_rows += std::to_string(seed) + "," + o["job"].dump() + "," + o["operation"].dump() + "," +
                       o["machine"].dump() + "," + o["start"].dump() + "," + o["end"].dump() + "\n";
    makespans << QString::number(seed) + "=" + QString::number((*r)["best"].get<int>());
  }
  EXPECT_EQ(ReadFile(several), expected_rows);
  const Outcome verified =
      BatchProgram({"verify", "--instance", "ft10", several, "--makespan", makespans.join(",")});
  EXPECT_EQ(verified.status, 0) << verified.err;
  EXPECT_EQ(Lines(verified.out).size(), 4u);
  EXPECT_EQ(verified.out.find("not"), std::string::npos) << verified.out;
}

TEST(BenchmarkLibraryTest, VerifyRefusesEachBrokenScheduleNamingItsViolation) {
  QTemporaryDir folder;
  // small_instance.txt: job 0 (0,5) (1,4) (2,3), job 1 (2,2) (0,7) (1,1), job 2 (1,6) (2,2) (0,9).
  const std::vector<std::string> valid = {"7,0,0,0,0,5", "7,0,1,1,6,10", "7,0,2,2,10,13",
                                          "7,1,0,2,0,2", "7,1,1,0,5,12", "7,1,2,1,12,13",
                                          "7,2,0,1,0,6", "7,2,1,2,6,8",  "7,2,2,0,12,21"};
  const auto with = [&](std::size_t row, const std::string& replacement) {
    std::vector<std::string> rows = valid;
    if (replacement.empty())
      rows.erase(rows.begin() + std::ptrdiff_t(row));
    else
      rows[row] = replacement;
    return rows;
  };
  std::vector<std::string> doubled = valid;
  doubled.push_back("7,0,1,1,6,10");
  const struct {
    const char* fault;
    std::vector<std::string> rows;
    QStringList more;
    std::string line;
  } cases[] = {
      {"missing", with(8, ""), {}, "seed 7: job 2, operation 2 on machine 0 is missing"},
      {"doubled", doubled, {}, "seed 7: job 0, operation 1 on machine 1 appears twice"},
      {"out of order",
       with(1, "7,0,1,1,4,8"),
       {},
       "seed 7: job 0, operation 1 on machine 1 starts at 4, before operation 0 ends at 5"},
      {"overlapping",
       with(7, "7,2,1,2,9,11"),
       {},
       "seed 7: job 0, operation 2 on machine 2 (10-13) overlaps job 2, operation 1 (9-11)"},
      {"wrong duration",
       with(4, "7,1,1,0,5,11"),
       {},
       "seed 7: job 1, operation 1 on machine 0 lasts 6, the problem gives 7"},
      {"negative start",
       with(3, "7,1,0,2,-1,1"),
       {},
       "seed 7: job 1, operation 0 on machine 2 starts at -1, before 0"},
      {"wrong machine",
       with(0, "7,0,0,1,0,5"),
       {},
       "seed 7: job 0, operation 0 is on machine 1, the problem puts it on machine 0"},
      {"makespan not as reported", valid, {"--makespan", "7=20"}, "seed 7: makespan 21, but 20 was given"},
      {"reported seed absent",
       valid,
       {"--makespan", "7=21,8=30"},
       "seed 7: valid, makespan 21\nseed 8: not in the file, makespan 30 given"},
  };
  const QString path = folder.filePath("schedule.csv");
  for (const auto& c : cases) {
    std::string text = "seed,job,operation,machine,start,end\n";
    for (const std::string& row : c.rows) text += row + "\n";
    WriteFile(path, text);
    const Outcome outcome =
        BatchProgram(QStringList{"verify", "--instance", Data("small_instance.txt"), path} + c.more);
    EXPECT_EQ(outcome.status, 4) << c.fault;
    EXPECT_EQ(outcome.out, c.line + "\n") << c.fault;
    EXPECT_EQ(outcome.err, "") << c.fault;
  }
  std::string text = "seed,job,operation,machine,start,end\n";
  for (const std::string& row : valid) text += row + "\n";
  WriteFile(path, text);
  EXPECT_EQ(BatchProgram({"verify", "--instance", Data("small_instance.txt"), path}).out,
            "seed 7: valid, makespan 21\n");

  // A file that is no schedule, or no problem, is refused.
  WriteFile(folder.filePath("no-header.csv"), "7,0,0,0,0,5\n");
  const struct {
    QStringList args;
    std::string err;
  } refused[] = {
      {{"verify", "--instance", Data("small_instance.txt"), folder.filePath("no-header.csv")},
       "corvane-batch: verify: " + folder.filePath("no-header.csv").toStdString() +
           ":1: expected the header \"seed,job,operation,machine,start,end\", found \"7,0,0,0,0,5\"\n"},
      // A file of the standard form is no problem data file, and says so.
      {{"verify", "--file", Data("small_instance.txt"), path},
       "corvane-batch: verify: --file: " + Data("small_instance.txt").toStdString() +
           " is an instance file in the standard form (3 jobs x 3 machines), not a problem data file of the "
           "window's form (\"[machine,time,...]\" rows); give it with --instance\n"},
  };
  for (const auto& r : refused) {
    const Outcome outcome = BatchProgram(r.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, r.err);
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
