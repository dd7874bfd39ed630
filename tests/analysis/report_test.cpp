#include "analysis/report.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/browser.h"
#include "support/run_records.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Report(const std::string& input, const std::string& out_dir, const std::string& target = "ub") {
  std::ostringstream out, err;
  const int status = RunReport({input, out_dir, target}, out, err);
  return {status, out.str(), err.str()};
}

// Lines of a text, the header among them.
int LineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The commands of README's worked example (experiment, then report), each as
// its words, "corvane-batch" made the built program.
std::vector<QStringList> WorkedExampleCommands() {
  std::ifstream readme(CORVANE_README);
  std::vector<QStringList> commands;
  bool in_example = false;
  QString command;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("A worked example:", 0) == 0) in_example = true;
    if (!in_example) continue;
    if (line.rfind("    ", 0) != 0) {
      if (!commands.empty()) break;  // the example's commands end
      continue;
    }
    command += QString::fromStdString(line).trimmed();
    if (command.endsWith('\\')) {
      command.chop(1);
      command += ' ';
      continue;
    }
    QStringList words = command.split(' ', Qt::SkipEmptyParts);
    if (words.value(0) == "corvane-batch") words[0] = CORVANE_BATCH_PROGRAM;
    commands.push_back(words);
    command.clear();
  }
  return commands;
}

// What the browser found on the page: each image's source and width once
// loaded (0: broken), and the body rows of each table by its class.
struct PageCheck {
  std::vector<std::pair<std::string, int>> images;
  std::vector<std::pair<std::string, int>> tables;
};

// Opens a copy of the page beside it in headless Chromium, with every SVG it
// links added as an image and a script that, once everything has loaded,
// writes what it finds into the page.
PageCheck CheckInBrowser(const fs::path& report) {
  std::string page = ReadTextFile((report / "index.html").string());
  std::string svgs;
  const std::regex svg_link("href=\"(plots/[^\"]+\\.svg)\"");
  for (std::sregex_iterator it(page.begin(), page.end(), svg_link), end; it != end; ++it)
    svgs += "<img class=\"svg-check\" src=\"" + (*it)[1].str() + "\">";
  const std::string script = R"(<script>
window.addEventListener('load', function () {
  var found = {images: [], tables: []};
  document.querySelectorAll('img').forEach(function (img) {
    found.images.push([img.getAttribute('src'), img.complete ? img.naturalWidth : 0]);
  });
  document.querySelectorAll('table').forEach(function (table) {
    found.tables.push([table.className, table.querySelectorAll('tbody tr').length]);
  });
  var out = document.createElement('pre');
  out.id = 'page-check';
  out.textContent = JSON.stringify(found);
  document.body.appendChild(out);
});
</script>)";
  page.insert(page.rfind("</body>"), svgs + script);
  const fs::path copy = report / "page-check.html";
  WriteTextFile(copy.string(), page);
  const std::string dom = DumpDomAfterLoad(copy.string());
  fs::remove(copy);

  std::smatch found;
  if (!std::regex_search(dom, found, std::regex("<pre id=\"page-check\">(.*?)</pre>")))
    throw std::runtime_error("the page's check did not run; the DOM was:\n" + dom.substr(0, 2000));
  const nlohmann::json result = nlohmann::json::parse(found[1].str());
  return {result["images"].get<std::vector<std::pair<std::string, int>>>(),
          result["tables"].get<std::vector<std::pair<std::string, int>>>()};
}

class ReportTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return (fs::path(dir_.path().toStdString()) / name).string();
  }
  QTemporaryDir dir_;
};

TEST_F(ReportTest, TheReportOfTheWorkedExampleShowsEveryTableAndFigureInABrowser) {
  // README's example as it is written, run in a folder of its own: 2
  // instances x 2 setups x 10 seeds recorded with --out --record-trace, then
  // their report.
  const std::vector<QStringList> commands = WorkedExampleCommands();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_TRUE(commands[0].contains("--record-trace") && commands[0].contains("--out"))
      << commands[0].join(' ').toStdString();
  EXPECT_EQ(commands[1].value(1), "report");
  std::string printed;
  for (const QStringList& command : commands) {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(command[0], command.mid(1));
    ASSERT_TRUE(process.waitForFinished(300000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    printed = process.readAllStandardOutput().toStdString();
  }
  EXPECT_EQ(printed, "report of 40 runs (2 instances, 2 setups): report/index.html\n");
  // Kept in the build folder, to be looked at.
  const fs::path report = fs::path(CORVANE_TEST_OUTPUT) / "small-experiment-report";
  fs::remove_all(report);
  fs::copy(Path("report"), report, fs::copy_options::recursive);

  EXPECT_EQ(FilesIn(report), (std::vector<std::string>{"comparison.csv", "end-results.csv", "index.html",
                                                       "plots", "statistics.csv"}));
  EXPECT_EQ(LineCount(ReadTextFile((report / "end-results.csv").string())), 1 + 40);
  EXPECT_EQ(LineCount(ReadTextFile((report / "statistics.csv").string())), 1 + 4);
  EXPECT_EQ(LineCount(ReadTextFile((report / "comparison.csv").string())), 1 + 2);
  // Three figures per instance, and the gap against the one parameter the setups vary.
  const std::vector<std::string> plots = FilesIn(report / "plots");
  EXPECT_EQ(plots.size(), 2 * (2 * 3 + 1)) << testing::PrintToString(plots);
  // The program draws its figures with the fonts, as this process does: the
  // same records give the same files here.
  ASSERT_EQ(Report(Path("runs"), Path("here")).status, 0);
  EXPECT_EQ(FilesIn(Path("here/plots")), plots);
  for (const std::string& plot : plots)
    EXPECT_TRUE(ReadTextFile((report / "plots" / plot).string()) == ReadTextFile(Path("here/plots/" + plot)))
        << plot << " is not drawn as the report draws it";

  const PageCheck check = CheckInBrowser(report);
  EXPECT_EQ(check.images.size(), 2 * (2 * 3 + 1));  // each figure's PNG, and its SVG added by the check
  for (const auto& [source, width] : check.images) EXPECT_GT(width, 0) << source << " did not load";
  const std::vector<std::pair<std::string, int>> tables = {
      {"", 2}, {"statistics", 2}, {"comparison", 1}, {"statistics", 2}, {"comparison", 1}};
  EXPECT_EQ(check.tables, tables);

  const std::string screenshot = (report / "screenshot.png").string();
  Screenshot((report / "index.html").string(), screenshot, 1366, 3200);
  const QImage shot(QString::fromStdString(screenshot));
  EXPECT_EQ(shot.size(), QSize(1366, 3200));
}

// Hand-made runs of two instances and two setups, with traces; a run that
// reaches the upper bound stops there.
std::vector<TestRun> HandMadeRuns() {
  std::vector<TestRun> runs;
  for (const char* instance : {"ft06", "la01"}) {
    for (const char* setup : {"roulette", "tournament"}) {
      for (int seed = 0; seed < 4; ++seed) {
        TestRun run;
        run.instance = instance;
        run.setup = run.selection = setup;
        run.seed = seed;
        run.trace = {60, 58};
        if (seed % 2) {
          run.trace.push_back(55);
          run.stop_reason = "optimum";
        } else {
          run.trace.push_back(57 + seed);
          run.stop_reason = "generations";
        }
        run.best = std::min(58, run.trace.back());
        run.generation = run.best == 58 ? 1 : 2;
        runs.push_back(run);
      }
    }
  }
  return runs;
}

TEST_F(ReportTest, RecordsWithoutTracesLeaveTheConvergenceFiguresOutAndTheRestStands) {
  std::vector<TestRun> runs = HandMadeRuns();
  for (TestRun& run : runs) {
    run.generations_run = int(run.trace.size());
    run.trace.clear();
  }
  WriteRecords(Path("records"), runs);
  const Outcome outcome = Report(Path("records"), Path("report"));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(
      FilesIn(Path("report/plots")),
      (std::vector<std::string>{"1-ft06-final.png", "1-ft06-final.svg", "2-la01-final.png",
                                "2-la01-final.svg", "parameter-selection.png", "parameter-selection.svg"}));
  const std::string page = ReadTextFile(Path("report/index.html"));
  EXPECT_NE(page.find("<p class=\"note\">The convergence figures are left out: 8 of 8 runs carry no trace"),
            std::string::npos);
  EXPECT_EQ(LineCount(ReadTextFile(Path("report/statistics.csv"))), 1 + 4);
}

TEST_F(ReportTest, AMergedCsvGivesTheTablesOfItsRecords) {
  const std::vector<TestRun> runs = HandMadeRuns();
  WriteRecords(Path("records"), runs);
  WriteTextFile(Path("merged.csv"), MergedCsvOf(runs));
  ASSERT_EQ(Report(Path("records"), Path("from-records")).status, 0);
  ASSERT_EQ(Report(Path("merged.csv"), Path("from-csv")).status, 0);
  for (const char* table : {"end-results.csv", "statistics.csv", "comparison.csv"})
    EXPECT_EQ(ReadTextFile(Path("from-csv/") + table), ReadTextFile(Path("from-records/") + table)) << table;
  // Bests 57, 55, 58, 55 per setup; the two at 55 reach it in generation 2 of 3.
  EXPECT_EQ(ReadTextFile(Path("from-records/statistics.csv")),
            "instance,setup,runs,best,median,mean,sd,worst,mean_gap,geometric_mean_gap,target,reached,"
            "ert_evaluations,ert_generations,lower_quartile,upper_quartile,failed\n"
            "ft06,roulette,4,55,56,56.25,1.5,58,2.2727,1.3389,55,2,60,6,55,57.25,0\n"
            "ft06,tournament,4,55,56,56.25,1.5,58,2.2727,1.3389,55,2,60,6,55,57.25,0\n"
            "la01,roulette,4,55,56,56.25,1.5,58,2.2727,1.3389,55,2,60,6,55,57.25,0\n"
            "la01,tournament,4,55,56,56.25,1.5,58,2.2727,1.3389,55,2,60,6,55,57.25,0\n");
  EXPECT_EQ(ReadTextFile(Path("from-records/comparison.csv")),
            "instance,setup_a,setup_b,runs_a,runs_b,median_a,median_b,u,method,p,p_holm,better\n"
            "ft06,roulette,tournament,4,4,56,56,8,normal,1,1,\n"
            "la01,roulette,tournament,4,4,56,56,8,normal,1,1,\n");
  EXPECT_NE(ReadTextFile(Path("from-csv/index.html")).find("a merged CSV never holds traces"),
            std::string::npos);
}

TEST_F(ReportTest, InputThatIsRefusedLeavesNoReport) {
  TestRun run, other;
  other.seed = 1;
  other.experiment = "badbadbadbadbad0";
  WriteRecords(Path("mixed"), {run, other});
  fs::create_directories(Path("empty"));
  WriteRecords(Path("good"), {run});
  const struct {
    std::string input, target, message;
  } cases[] = {
      {Path("mixed"), "ub", "the runs belong to 2 different experiments; a report covers one:\n"},
      {Path("empty"), "ub", Path("empty") + ": no run records (s*.json) in this folder\n"},
      {Path("good"), "best",
       "--target must be ub, lb or a makespan from 0 to 2147483647, not \"best\"\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Report(c.input, Path("report"), c.target);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("corvane-batch report: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(Path("report")));
  }
}

TEST_F(ReportTest, AReportFolderThatCannotBeMadeIsAFailure) {
  WriteRecords(Path("records"), {TestRun()});
  WriteTextFile(Path("in-the-way"), "");
  const Outcome outcome = Report(Path("records"), Path("in-the-way/report"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(
      outcome.err.rfind("corvane-batch report: cannot make the folder " + Path("in-the-way/report/plots"), 0),
      0u)
      << outcome.err;
}

TEST_F(ReportTest, AReportThatFailsOverAnEarlierOneLeavesNoPage) {
  WriteRecords(Path("records"), {TestRun()});
  ASSERT_EQ(Report(Path("records"), Path("report")).status, 0);
  ASSERT_TRUE(fs::exists(Path("report/index.html")));
  // statistics.csv can no longer be written: a folder stands in its place.
  fs::remove(Path("report/statistics.csv"));
  fs::create_directory(Path("report/statistics.csv"));
  const Outcome outcome = Report(Path("records"), Path("report"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("statistics.csv"), std::string::npos) << outcome.err;
  EXPECT_FALSE(fs::exists(Path("report/index.html")));
}

}  // namespace
