#include "analysis/report_schedule.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <regex>
#include <sstream>

#include "analysis/report.h"
#include "support/browser.h"
#include "support/run_records.h"

namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::regex& pattern) {
  return int(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

class ReportScheduleTest : public ::testing::Test {
 protected:
  // A small experiment of the real program: ft06 and la01, two seeds each.
  void SetUp() override {
    QProcess run;
    run.start(CORVANE_BATCH_PROGRAM,
              {"--benchmark", "ft06", "--instance", "la01", "--runs", "2", "--seed", "40", "--generations",
               "10", "--out", QString::fromStdString(Path("runs"))});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  }
  std::string Path(const std::string& name) const {
    return (fs::path(dir_.path().toStdString()) / name).string();
  }
  int Report(const std::string& input, const std::string& out) {
    std::ostringstream printed, err;
    const int status = RunReport({input, out, "ub"}, printed, err);
    EXPECT_EQ(err.str(), "");
    return status;
  }
  QTemporaryDir dir_;
};

// Opened in headless Chromium, the page shows each instance's best schedule
// inline: a bar per operation with its title, the critical path marked and
// named in the caption with the run's seed and setup; the SVG file beside it
// is the same picture.
TEST_F(ReportScheduleTest, ThePageShowsEachInstancesBestScheduleInABrowser) {
  ASSERT_EQ(Report(Path("runs"), Path("report")), 0);
  const std::string dom = DumpDomAfterLoad(Path("report/index.html"));
  const std::size_t section = dom.find("<section id=\"best-schedules\">");
  ASSERT_NE(section, std::string::npos) << dom.substr(0, 2000);
  const std::string shown = dom.substr(section, dom.find("</section>", section) - section);
  // ft06 is 6 x 6, la01 10 x 5: a bar each, each with its title.
  EXPECT_EQ(Count(shown, std::regex("<svg ")), 2);
  EXPECT_EQ(Count(shown, std::regex("<rect class=\"operation( critical)?\"")), 36 + 50);
  EXPECT_EQ(Count(shown, std::regex("<title>job [0-9]+, operation [0-9]+, machine [0-9]+: start [0-9]+, end "
                                    "[0-9]+, duration [0-9]+</title>")),
            36 + 50);
  EXPECT_GT(Count(shown, std::regex("<rect class=\"operation critical\"")), 0);
  for (const char* instance : {"ft06", "la01"})
    EXPECT_TRUE(std::regex_search(
        shown,
        std::regex(std::string("<figcaption>") + instance +
                   ": the best run, seed 4[01] of setup [^,]+, by machine; makespan [0-9]+; critical path "
                   "\\(bold, joined by lines\\): [0-9]+ operations, length [0-9]+, the makespan\\.")))
        << instance;
  for (const fs::path& file : {fs::path("ft06-best-schedule-1.svg"), fs::path("la01-best-schedule-2.svg")}) {
    const std::string svg = ReadTextFile((fs::path(Path("report")) / "plots" / file).string());
    EXPECT_NE(ReadTextFile(Path("report/index.html")).find(svg), std::string::npos) << file;
  }
}

// Without schedules (a merged CSV) the page says so where the schedule
// would be, and the rest stands.
TEST_F(ReportScheduleTest, RunsWithoutSchedulesLeaveANote) {
  std::vector<TestRun> runs(2);
  runs[1].seed = 1;
  runs[1].best = 56;
  WriteTextFile(Path("merged.csv"), MergedCsvOf(runs));
  ASSERT_EQ(Report(Path("merged.csv"), Path("from-csv")), 0);
  const std::string page = ReadTextFile(Path("from-csv/index.html"));
  EXPECT_NE(page.find("<p class=\"note\">ft06: no schedule drawn; a merged CSV holds no schedules, the run "
                      "records do</p>"),
            std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

}  // namespace
