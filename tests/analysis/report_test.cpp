/*
 * Runs the report on run records and merged CSVs in a temporary folder, then checks exit status,
 * printed text and the files it leaves. The input comes from builders of hand-made runs, whose
 * numbers can be worked out by hand, or from the real batch program started as a process. Tables
 * are compared as text; pages and SVG figures are also laid out in headless Chromium, PDFs read
 * back through Poppler and the LaTeX tables compiled. The order within a test is fixed: write the
 * records, run the report, read its folder. Tests share no files, since each has a folder of its
 * own.
 */
#include "analysis/report.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/browser.h"
#include "support/poppler.h"
#include "support/run_records.h"
#include "support/svg_elements.h"

namespace {

namespace fs = std::filesystem;

// What a report run leaves besides its files. The tests hold it to three statuses: 0 for a
// finished report, 2 for input or options that are refused before a report folder exists, and 1
// for a folder or file that cannot be written.
struct Outcome {
  int status;
  std::string out, err;
};

Outcome Report(const ReportRequest& request) {
  std::ostringstream out, err;
  const int status = RunReport(request, out, err);
  return {status, out.str(), err.str()};
}

// The braces fill ReportRequest in the order of its members. Options beyond these four keep their
// defaults, so a test that needs references, figure formats or a grown folder builds its own
// request and calls the overload above.
Outcome Report(const std::string& input, const std::string& out_dir, const std::string& target = "ub",
               const std::string& axis = "evaluations") {
  return Report(ReportRequest{input, out_dir, target, axis});
}

// Lines of a text, the header among them.
int LineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Names of the direct entries, subfolders such as plots included. A directory is iterated in no
// specified order, so the names are sorted to be compared with lists written in alphabetical
// order.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The commands of README's worked example (experiment, then report), each as
// its words, "corvane-batch" made the built program.
std::vector<QStringList> WorkedExampleCommands() {
  // Reads the commands from the README itself, so that a change to the example there is run by the
  // test without a second copy to keep in step.
  std::ifstream readme(CORVANE_README);
  std::vector<QStringList> commands;
  bool in_example = false;
  QString command;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("A worked example:", 0) == 0) in_example = true;
    if (!in_example) continue;
    // Four leading spaces mark a command. Other lines between the heading and the first command
    // are passed over, the heading itself among them; after the first complete command, such a
    // line ends the example.
    if (line.rfind("    ", 0) != 0) {
      if (!commands.empty()) break;  // the example's commands end
      continue;
    }
    command += QString::fromStdString(line).trimmed();
    // A trailing backslash continues the command: it is replaced by a space and the next line is
    // added to the same string. The command is split into words and cleared only at a line without
    // one.
    if (command.endsWith('\\')) {
      command.chop(1);
      command += ' ';
      continue;
    }
    // The words are split at spaces with no shell involved, so quotes would stay in them as plain
    // characters. Empty parts are dropped, which takes care of doubled spaces where continued
    // lines are joined.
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
  // Both lists keep the order of the document, as querySelectorAll returns it, so a test can
  // compare them with a written-out sequence. A table that occurs once per instance therefore
  // appears several times under the same class.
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
  // The images are gathered in a string of their own because the iterator points into page:
  // inserting while it runs would invalidate it. The page is changed once, after the loop.
  for (std::sregex_iterator it(page.begin(), page.end(), svg_link), end; it != end; ++it)
    svgs += "<img class=\"svg-check\" src=\"" + (*it)[1].str() + "\">";
  // The load event fires after the images have finished or failed, so the widths are final by
  // then. The result goes into a pre element because the dumped DOM is the way back from the
  // browser to this process.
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
  // The copy stands in the report's own folder so that the relative plots/ paths in it resolve as
  // they do for index.html.
  const fs::path copy = report / "page-check.html";
  WriteTextFile(copy.string(), page);
  const std::string dom = DumpDomAfterLoad(copy.string());
  // Removed before the result is examined, so a check that finds nothing and throws does not leave
  // the copy in the report.
  fs::remove(copy);

  std::smatch found;
  // The script's own text stays in the DOM as well, but it holds the id in single quotes and not
  // the pre tag, so it cannot be taken for the result. A dot does not match a line break in this
  // regex; JSON.stringify without an indent writes a single line.
  if (!std::regex_search(dom, found, std::regex("<pre id=\"page-check\">(.*?)</pre>")))
    throw std::runtime_error("the page's check did not run; the DOM was:\n" + dom.substr(0, 2000));
  // Parsed as it stands in the HTML, where quotes in text are kept but &, < and > are escaped.
  // That works as long as image sources and table classes hold none of these three.
  const nlohmann::json result = nlohmann::json::parse(found[1].str());
  return {result["images"].get<std::vector<std::pair<std::string, int>>>(),
          result["tables"].get<std::vector<std::pair<std::string, int>>>()};
}

class ReportTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return (fs::path(dir_.path().toStdString()) / name).string();
  }
  // GoogleTest constructs a new fixture for each test, so the folder starts empty, and it is
  // removed again with the fixture. Names such as "report" can be reused from test to test.
  QTemporaryDir dir_;
};

TEST_F(ReportTest, TheReportOfTheWorkedExampleShowsEveryTableAndFigureInABrowser) {
  // README's example as it is written, run in a folder of its own: 3
  // instances x 4 setups x 10 seeds recorded with --out --record-trace, then
  // their report.
  const std::vector<QStringList> commands = WorkedExampleCommands();
  // Asserted rather than expected, because the commands are indexed right below and an example
  // that was not found gives an empty list.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_TRUE(commands[0].contains("--record-trace") && commands[0].contains("--out"))
      << commands[0].join(' ').toStdString();
  EXPECT_EQ(commands[1].value(1), "report");
  std::string printed;
  // The order matters: the report reads the records the experiment has just written. Both commands
  // use relative paths, which meet because they run in the same working directory.
  for (const QStringList& command : commands) {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(command[0], command.mid(1));
    // The limit is in milliseconds, five minutes per command. A program that cannot be started
    // ends the test here too.
    ASSERT_TRUE(process.waitForFinished(300000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Overwritten by each command, so after the loop it holds what the last one, the report,
    // printed.
    printed = process.readAllStandardOutput().toStdString();
  }
  EXPECT_EQ(printed, "report of 120 runs (3 instances, 4 setups): report/index.html\n");
  // Kept in the build folder, to be looked at.
  const fs::path report = fs::path(CORVANE_TEST_OUTPUT) / "small-experiment-report";
  // An earlier run's copy has to go first: fs::copy without an overwrite option fails on a file
  // that exists, and leftover figures would upset the comparison of file names below.
  fs::remove_all(report);
  fs::copy(Path("report"), report, fs::copy_options::recursive);

  EXPECT_EQ(FilesIn(report),
            (std::vector<std::string>{"comparison.csv", "end-results.csv", "index.html", "plots",
                                      "posthoc.csv", "statistics.csv", "summary.csv", "tables.tex"}));
  // One line for the header and one per run, 3 instances x 4 setups x 10 seeds = 120. The
  // statistics have a line per instance and setup, the comparison one per instance and pair of
  // setups: four setups make 4 x 3 / 2 = 6 pairs.
  EXPECT_EQ(LineCount(ReadTextFile((report / "end-results.csv").string())), 1 + 120);
  EXPECT_EQ(LineCount(ReadTextFile((report / "statistics.csv").string())), 1 + 3 * 4);
  EXPECT_EQ(LineCount(ReadTextFile((report / "comparison.csv").string())), 1 + 3 * 6);
  EXPECT_EQ(LineCount(ReadTextFile((report / "summary.csv").string())), 1 + 4);
  EXPECT_EQ(LineCount(ReadTextFile((report / "posthoc.csv").string())), 1 + 6);
  // Four figures per instance, the (run, target) pairs across them and the
  // critical-difference diagram, the gap against the two parameters the
  // setups vary, and each instance's best schedule, as PNG and SVG.
  const std::vector<std::string> plots = FilesIn(report / "plots");
  // In the order of the sum: 12 figures of the instances, 2 across them, 2 sweeps and 3 schedules
  // are 19 pictures, in two formats 38 files.
  EXPECT_EQ(plots.size(), 2 * (3 * 4 + 2 + 2 + 3)) << testing::PrintToString(plots);
  // The program draws its figures with the fonts, as this process does: the
  // same records give the same files here.
  ASSERT_EQ(Report(Path("runs"), Path("here")).status, 0);
  EXPECT_EQ(FilesIn(Path("here/plots")), plots);
  for (const std::string& plot : plots)
    EXPECT_TRUE(ReadTextFile((report / "plots" / plot).string()) == ReadTextFile(Path("here/plots/" + plot)))
        << plot << " is not drawn as the report draws it";

  const PageCheck check = CheckInBrowser(report);
  // Each figure's PNG, at twice its width, and its SVG added by the check;
  // the best schedules' SVGs (their pictures are in the page).
  EXPECT_EQ(check.images.size(), 2 * (3 * 4 + 2 + 2) + 3);
  // The 16 pictures other than the schedules count twice, as PNG and as SVG, and the 3 schedules
  // once: 35 images. The widths of the SVGs are checked only for not being 0, the mark of an image
  // that failed to load.
  for (const auto& [source, width] : check.images) {
    EXPECT_GT(width, 0) << source << " did not load";
    if (source.ends_with(".png")) {
      EXPECT_EQ(width, 2 * 580) << source;
    }
  }
  // The view across the instances first.
  const std::vector<std::pair<std::string, int>> tables = {
      {"summary", 3},    {"setups", 4},     {"statistics", 4}, {"comparison", 6},
      {"statistics", 4}, {"comparison", 6}, {"statistics", 4}, {"comparison", 6}};
  // Order and row counts are compared together. With four setups the summary has the 3 instances
  // as its body rows; then come the 4 setups, and per instance a statistics table with 4 rows and
  // a comparison with 6.
  EXPECT_EQ(check.tables, tables);

  const std::string screenshot = (report / "screenshot.png").string();
  // Taken into the kept copy of the report for a person to look at. The test itself checks just
  // that the picture loads with the size asked for.
  Screenshot((report / "index.html").string(), screenshot, 1366, 3200);
  const QImage shot(QString::fromStdString(screenshot));
  EXPECT_EQ(shot.size(), QSize(1366, 3200));
}

// Hand-made runs of two instances and two setups, with traces; a run that
// reaches the upper bound stops there.
std::vector<TestRun> HandMadeRuns() {
  // Gives 2 instances x 2 setups x 4 seeds = 16 runs. Both setups get the same results on both
  // instances, so they tie throughout, and an expected table can repeat the same numbers in every
  // row.
  std::vector<TestRun> runs;
  for (const char* instance : {"ft06", "la01"}) {
    for (const char* setup : {"roulette", "tournament"}) {
      for (int seed = 0; seed < 4; ++seed) {
        TestRun run;
        run.instance = instance;
        run.setup = run.selection = setup;
        run.seed = seed;
        run.trace = {60, 58};
        // Odd seeds end on 55, the upper bound, and even ones on 57 + seed, so the last values are
        // 57, 55, 59 and 55 for seeds 0 to 3.
        if (seed % 2) {
          run.trace.push_back(55);
          run.stop_reason = "optimum";
        } else {
          run.trace.push_back(57 + seed);
          run.stop_reason = "generations";
        }
        // The best may lie before the end of the trace. Seed 2 has the trace 60, 58, 59: its best
        // is 58, found in generation 1. Seeds 0, 1 and 3 improve in the last step, to 57, 55 and
        // 55 in generation 2.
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
    // Taken from the trace before it is cleared: the record still has to say that 3 generations
    // ran, and the size would be 0 afterwards.
    run.generations_run = int(run.trace.size());
    run.trace.clear();
  }
  WriteRecords(Path("records"), runs);
  const Outcome outcome = Report(Path("records"), Path("report"));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Without traces the convergence, targets and within-gap figures are missing, as is the one
  // across the instances. What is left needs the end results alone: the box plots, the schedules
  // and the sweep of the selection.
  EXPECT_EQ(FilesIn(Path("report/plots")),
            (std::vector<std::string>{
                "1-ft06-final.png", "1-ft06-final.svg", "2-la01-final.png", "2-la01-final.svg",
                "ft06-best-schedule-1.png", "ft06-best-schedule-1.svg", "la01-best-schedule-2.png",
                "la01-best-schedule-2.svg", "parameter-selection.png", "parameter-selection.svg"}));
  const std::string page = ReadTextFile(Path("report/index.html"));
  // The count of 8 is per instance, 2 setups x 4 seeds. Each figure that is left out must be
  // explained on the page, or a reader could not tell a missing figure from a failed one.
  for (const char* note :
       {"<p class=\"note\">The convergence figures are left out: 8 of 8 runs carry no trace",
        "<p class=\"note\">No figure of the (run, target) pairs across the instances: it needs two instances "
        "on "
        "which every setup has runs and every run a trace of its generations.</p>",
        "<p class=\"note\">No critical-difference diagram: Nemenyi's test follows Friedman's, which needs at "
        "least 3 instances on which every setup has runs.</p>"})
    EXPECT_NE(page.find(note), std::string::npos) << note;
  // The statistics keep a row for each of the 2 instances x 2 setups, traces or not.
  EXPECT_EQ(LineCount(ReadTextFile(Path("report/statistics.csv"))), 1 + 4);
}

TEST_F(ReportTest, AMergedCsvGivesTheTablesOfItsRecords) {
  const std::vector<TestRun> runs = HandMadeRuns();
  WriteRecords(Path("records"), runs);
  WriteTextFile(Path("merged.csv"), MergedCsvOf(runs));
  ASSERT_EQ(Report(Path("records"), Path("from-records")).status, 0);
  ASSERT_EQ(Report(Path("merged.csv"), Path("from-csv")).status, 0);
  // These three tables depend on nothing that the merged CSV lacks, so they must agree byte for
  // byte with those from the records. The checks on their contents below therefore need to read
  // just one of the two reports.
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
  // The two samples are equal, so U is half of 4 x 4, which is 8, and p is 1. The last column
  // stays empty because neither setup is better.
  EXPECT_EQ(ReadTextFile(Path("from-records/comparison.csv")),
            "instance,setup_a,setup_b,runs_a,runs_b,median_a,median_b,u,method,p,p_holm,better\n"
            "ft06,roulette,tournament,4,4,56,56,8,normal,1,1,\n"
            "la01,roulette,tournament,4,4,56,56,8,normal,1,1,\n");
  EXPECT_NE(ReadTextFile(Path("from-csv/index.html")).find("a merged CSV never holds traces"),
            std::string::npos);
  // Tied setups share the mean of the places they take, (1 + 2) / 2 = 1.5. The label differs from
  // the setup's name where the tournament's size is added.
  EXPECT_EQ(ReadTextFile(Path("from-records/summary.csv")),
            "setup,label,mean_rank,significantly_best,rank_ft06,rank_la01\n"
            "roulette,roulette,1.5,0,1.5,1.5\n"
            "tournament,tournament5,1.5,0,1.5,1.5\n");
  // Instances as rows, setups as columns, the upper bound beside them, the
  // lowest of an instance in bold (here both setups tie).
  const std::string tex = ReadTextFile(Path("from-records/tables.tex"));
  const std::string median_table = std::string("\\label{tab:corvane-median}\n\\begin{tabular}{lrrr}\n") +
                                   "\\toprule\nInstance & UB & roulette & tournament5 \\\\\n\\midrule\n" +
                                   "ft06 & 55 & \\textbf{56.0} & \\textbf{56.0} \\\\\n";
  // A find for each piece rather than a comparison of the whole file, so captions can change
  // without breaking the test. The complete median table above is the one piece that also fixes
  // the rules and the column layout.
  for (const std::string& line : std::vector<std::string>{
           median_table, "\\label{tab:corvane-best}", "ft06 & 55 & \\textbf{55} & \\textbf{55} \\\\\n",
           "\\label{tab:corvane-gap}", "ft06 & \\textbf{2.27} & \\textbf{2.27} \\\\\n",
           "\\label{tab:corvane-ranks}", "Mean rank & \\textbf{1.50} & \\textbf{1.50} \\\\\n",
           "4 runs per setup and instance"})
    EXPECT_NE(tex.find(line), std::string::npos) << line << tex;
  // p = 1: no setup is marked best, and the lowest median is named as such.
  const std::string page = ReadTextFile(Path("from-records/index.html"));
  // These runs were given no references, so their heading must be absent; the test with references
  // looks for the same words in the methods.
  EXPECT_EQ(page.find("Outside references"), std::string::npos);
  EXPECT_EQ(page.find("★ best"), std::string::npos);
  EXPECT_EQ(page.find("<tr class=\"best\">"), std::string::npos);
  // A tie still has a lowest median to name, so the sentence must give the setup that shares it
  // and say that the test does not separate the two.
  EXPECT_NE(page.find("<p class=\"verdict\">No significant difference: the lowest median makespan, 56.0, is "
                      "roulette's (shared with tournament5), but the test does not tell it apart from "
                      "tournament5 (Holm-corrected p ≥ "
                      "0.05).</p>"),
            std::string::npos);
  // Two instances: too few for Friedman's test.
  EXPECT_NE(page.find("No Friedman test: it needs at least 3 instances on which every setup has runs, and "
                      "there are 2."),
            std::string::npos);
}

TEST_F(ReportTest, InputThatIsRefusedLeavesNoReport) {
  TestRun run, other;
  other.seed = 1;
  // The second run differs from the first in its experiment's id, and that makes the folder a mix
  // of two experiments.
  other.experiment = "badbadbadbadbad0";
  WriteRecords(Path("mixed"), {run, other});
  fs::create_directories(Path("empty"));
  WriteRecords(Path("good"), {run});
  // All requests name the same output folder, which no case may create. That is why the loop can
  // look for it after every case.
  const auto request = [&](const std::string& input) { return ReportRequest{input, Path("report")}; };
  // The other requests are copied from bad_target while it is still a good request; its target is
  // spoilt afterwards. Were the assignment moved up, each copy would carry two errors and could be
  // refused for the wrong one.
  ReportRequest bad_target = request(Path("good")), bad_axis = bad_target, bad_formats = bad_target,
                pdf_only = bad_target, twice = bad_target, no_references = bad_target;
  bad_target.target = "best";
  bad_axis.axis = "time";
  bad_formats.figure_formats = "svg,gif";
  pdf_only.figure_formats = "pdf";
  twice.figure_formats = "png,svg,png";
  no_references.references = Path("missing.csv");
  const struct {
    ReportRequest request;
    std::string message;
  } cases[] = {
      {request(Path("mixed")), "the runs belong to 2 different experiments; a report covers one:\n"},
      {request(Path("empty")), Path("empty") + ": no run records (s*.json) in this folder\n"},
      {bad_target, "--target must be ub, lb or a makespan from 0 to 2147483647, not \"best\"\n"},
      {bad_axis, "--axis must be evaluations, generations or ms, not \"time\"\n"},
      {bad_formats,
       "--figure-format must list svg, pdf and png, each once and comma-separated, not \"svg,gif\"\n"},
      {twice,
       "--figure-format must list svg, pdf and png, each once and comma-separated, not \"png,svg,png\"\n"},
      {pdf_only, "--figure-format needs svg or png too: the page shows them, not \"pdf\"\n"},
      {no_references, Path("missing.csv") + ": cannot be read (No such file or directory)\n"},
  };
  // The message must open with the program's name and contain the case's text anywhere after it.
  // Standard output stays empty, so a script that reads it gets nothing from a refused report.
  for (const auto& c : cases) {
    const Outcome outcome = Report(c.request);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("corvane-batch report: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(Path("report")));
  }
}

TEST_F(ReportTest, AReportFolderThatCannotBeMadeIsAFailure) {
  WriteRecords(Path("records"), {TestRun()});
  // A plain file where a parent folder is needed makes creation impossible whatever rights the
  // test runs with.
  WriteTextFile(Path("in-the-way"), "");
  const Outcome outcome = Report(Path("records"), Path("in-the-way/report"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  // Compared as a beginning, so what follows the path in the message is left open.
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
  // A folder cannot be opened as a file for writing, even by a user whom file permissions do not
  // stop, so the failure is certain on any account.
  fs::create_directory(Path("report/statistics.csv"));
  const Outcome outcome = Report(Path("records"), Path("report"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("statistics.csv"), std::string::npos) << outcome.err;
  // The earlier page must be gone although the second report failed: left there, it would show old
  // results beside tables that may already have been replaced.
  EXPECT_FALSE(fs::exists(Path("report/index.html")));
}

// Runs of the setups population 20, 50, 100 x the generations given x
// roulette, a tournament of 5, on three instances, three seeds each, traced.
std::vector<TestRun> GridRuns(const std::vector<const char*>& generations_tried) {
  // Gives 3 populations x 2 selections = 6 setups for each number of generations, with 3 x 3 = 9
  // runs to a setup. Two numbers make 12 setups and 108 runs, four make 24 and 216. The
  // generations come as text because they go into the setup's name as well as the record.
  std::vector<TestRun> runs;
  // Counts through all the loops without being reset, so the results vary with instance, setup and
  // seed and are still the same on every call.
  int place = 0;
  for (const char* instance : {"ft06", "la01", "la02"})
    for (const char* population : {"20", "50", "100"})
      for (const char* generations : generations_tried)
        for (const char* selection : {"roulette", "tournament"})
          for (int seed = 0; seed < 3; ++seed) {
            TestRun run;
            run.instance = instance;
            run.population = population;
            run.generations = generations;
            run.selection = selection;
            run.setup = std::string("p") + population + "-g" + generations + "-" + selection;
            run.seed = seed;
            run.stop_reason = "generations";
            // From 90 down to a best that differs by setup and seed.
            const int best = 55 + (place++ * 7) % 13;
            // Since 7 and 13 have no common factor, 13 runs in a row aim at 13 different values
            // from 55 to 67: the first three at 55, 62 and 56. The trace falls by 1 every three
            // generations and stops at its aim, so 62 is reached at generation 84, where 90 - 28 =
            // 62.
            for (int g = 0; g < std::stoi(generations); ++g) run.trace.push_back(std::max(best, 90 - g / 3));
            // Read from the trace, since a short run may not get to its aim: with 100 generations
            // the last value is at least 90 - 99 / 3 = 57, even where the aim is 55. Taking the
            // aim would give a record whose best never occurs in its trace.
            run.best = *std::min_element(run.trace.begin(), run.trace.end());
            // The first generation with that value, as find stops at the first match.
            run.generation = int(std::find(run.trace.begin(), run.trace.end(), run.best) - run.trace.begin());
            runs.push_back(run);
          }
  return runs;
}

// Every text of every SVG figure, as headless Chromium lays it out:
// {"faults": the texts that stick out of their figure and the pairs that
// overlap, "texts": {figure: its texts}}.
nlohmann::json TextBoxFaults(const fs::path& report) {
  // The figures are put into the page as inline SVG, not as images, because a script cannot reach
  // the text elements inside an img.
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
  for (const auto& entry : fs::directory_iterator(report / "plots")) {
    if (entry.path().extension() != ".svg") continue;
    std::string svg = ReadTextFile(entry.path().string());
    // What stands before the svg tag, such as an XML declaration, has no place inside an HTML body
    // and is cut off.
    svg.erase(0, svg.find("<svg"));
    page += "<div data-figure=\"" + entry.path().filename().string() + "\">" + svg + "</div>\n";
  }
  // Boxes are compared within one figure at a time. The limits allow for rounding in the layout: a
  // text may pass the frame by half a pixel, and two boxes count as overlapping only if they share
  // more than one pixel both across and down. Boxes from 0 to 50 and from 49.5 to 80 share 0.5 and
  // pass. Blank texts are skipped, since they cannot be seen to collide.
  page += R"(<script>
window.addEventListener('load', function () {
  var faults = [], texts = {};
  document.querySelectorAll('div[data-figure]').forEach(function (figure) {
    var name = figure.getAttribute('data-figure');
    var frame = figure.querySelector('svg').getBoundingClientRect();
    var boxes = [];
    figure.querySelectorAll('text').forEach(function (text) {
      if (text.textContent.trim() === '') return;
      var box = text.getBoundingClientRect();
      boxes.push({text: text.textContent, box: box});
      if (box.left < frame.left - 0.5 || box.top < frame.top - 0.5 || box.right > frame.right + 0.5 ||
          box.bottom > frame.bottom + 0.5)
        faults.push(name + ': "' + text.textContent + '" sticks out of the figure');
    });
    for (var i = 0; i < boxes.length; ++i)
      for (var j = i + 1; j < boxes.length; ++j) {
        var a = boxes[i].box, b = boxes[j].box;
        var across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        var down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        if (across > 1 && down > 1)
          faults.push(name + ': "' + boxes[i].text + '" overlaps "' + boxes[j].text + '"');
      }
    texts[name] = boxes.map(function (b) { return b.text; });
  });
  var out = document.createElement('pre');
  out.id = 'text-boxes';
  out.textContent = JSON.stringify({faults: faults, texts: texts});
  document.body.appendChild(out);
});
</script></body></html>
)";
  const fs::path check = report / "text-boxes.html";
  WriteTextFile(check.string(), page);
  const std::string dom = DumpDomAfterLoad(check.string());
  std::smatch found;
  // A page whose script did not finish has no such element. Throwing keeps that apart from a page
  // without faults, which would give an empty list.
  if (!std::regex_search(dom, found, std::regex("<pre id=\"text-boxes\">(.*?)</pre>")))
    throw std::runtime_error("the text box check did not run; the DOM was:\n" + dom.substr(0, 2000));
  // The ampersand is turned back last. A figure's literal text "&lt;" is serialized as "&amp;lt;";
  // undoing the ampersand first would make "&lt;" of it, and the next round would turn that into
  // "<".
  std::string json = found[1].str();
  // The DOM is serialized as HTML: the JSON's quotes stay, its & < > are escaped.
  for (const auto& [escaped, plain] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    for (std::size_t at; (at = json.find(escaped)) != std::string::npos;)
      json.replace(at, strlen(escaped), plain);
  return nlohmann::json::parse(json);
}

// The labels of the GridRuns setups drawn in every figure but the sweeps
// and the schedules: under or beside its box, or in the legend, once.
void ExpectEveryLabelOnce(const nlohmann::json& boxes, const std::vector<std::string>& labels) {
  // Goes by the texts that TextBoxFaults collected, so it checks what the browser laid out and not
  // just what the file contains.
  for (const auto& [figure, texts] : boxes["texts"].items()) {
    // A line per instance; one run's schedule.
    if (figure.starts_with("parameter-") || figure.find("-best-schedule-") != std::string::npos) continue;
    const std::vector<std::string> shown = texts.get<std::vector<std::string>>();
    // The rank diagram names each setup with its mean rank.
    const bool with_rank = figure == "summary-ranks.svg";
    for (const std::string& label : labels) {
      const auto named = [&](const std::string& text) {
        // In the rank diagram the label is followed by its mean rank in brackets. Matching up to
        // the opening bracket leaves the number open and still keeps a longer label from passing
        // for a shorter one.
        return with_rank ? text.rfind(label + " (", 0) == 0 : text == label;
      };
      // A count of 0 means that a setup cannot be identified in the figure, a count of 2 that it
      // is named twice. Both fail.
      EXPECT_EQ(std::count_if(shown.begin(), shown.end(), named), 1) << figure << " lacks " << label;
    }
  }
}

TEST_F(ReportTest, TwelveSetupsAreToldApartInSmallMultiplesAndNoTextOfAFigureIsCutOffOrOverlaps) {
  // Twelve setups are past the point where the report changes its layout: panels in the figures,
  // setups as rows in the tables and no table of pairs.
  WriteRecords(Path("records"), GridRuns({"100", "200"}));
  const Outcome outcome = Report(Path("records"), Path("report"));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const std::string summary = ReadTextFile(Path("report/summary.csv"));
  // The row shows both forms side by side: the full name with hyphens, then the label with spaces
  // that the figures use.
  EXPECT_EQ(summary.rfind("setup,label,mean_rank,significantly_best,rank_ft06,rank_la01,rank_la02\n"
                          "p20-g100-roulette,p20 g100 roulette,",
                          0),
            0u)
      << summary;
  // The labels name the setups in the figures; the full names stay in the
  // tables' files. A panel per number of generations, six lines each.
  const std::vector<SvgElement> convergence =
      ReadSvgElements(ReadTextFile(Path("report/plots/1-ft06-convergence.svg")));
  const std::vector<std::string> texts = SvgTexts(convergence);
  // Counts whole texts, so "g100" matches the panel's title and not the labels that contain it.
  for (const char* shown : {"p100 g200 tournament5", "g100", "g200"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), shown), 1) << shown;
  EXPECT_EQ(ReadTextFile(Path("report/plots/1-ft06-convergence.svg")).find("p100-g200-tournament"),
            std::string::npos);

  const nlohmann::json boxes = TextBoxFaults(fs::path(Path("report")));
  // Per instance convergence, targets, within gap and box plot; across the
  // instances the (run, target) pairs and the rank diagram; a sweep of each
  // parameter; per instance the best schedule.
  EXPECT_EQ(boxes["texts"].size(), 3 * 4 + 2 + 3 + 3);
  // Labels from both ends of the grid stand for the twelve: smallest and largest population, both
  // numbers of generations and both selections.
  ExpectEveryLabelOnce(
      boxes, {"p20 g100 roulette", "p20 g100 tournament5", "p100 g200 roulette", "p100 g200 tournament5"});
  EXPECT_EQ(boxes["faults"].get<std::vector<std::string>>(), std::vector<std::string>{});

  // The page compares each setup with the lowest median in its statistics,
  // not in a table of 66 pairs, and ranks the setups as rows, the best first.
  const std::string page = ReadTextFile(Path("report/index.html"));
  EXPECT_EQ(page.find("<table class=\"comparison\">"), std::string::npos);
  EXPECT_NE(page.find("<th>against the lowest median: p (Holm)</th>"), std::string::npos);
  const std::size_t ranks = page.find("<table class=\"summary\">");
  ASSERT_NE(ranks, std::string::npos);
  // The first group takes the setup's label, the three cells between are passed over, and the
  // second group takes the mean rank, which is set in bold.
  const std::regex row(
      "<tr><td class=\"name\" "
      "title=\"[^\"]*\">([^<]*)</td>(?:<td[^>]*>[^<]*</td>){3}<td><strong>([0-9.]+)</strong>");
  std::vector<double> mean_ranks;
  // The search starts at the summary table, so rows of earlier tables are not picked up.
  for (std::sregex_iterator it(page.begin() + std::ptrdiff_t(ranks), page.end(), row), end; it != end; ++it)
    mean_ranks.push_back(std::stod((*it)[2].str()));
  // The count has to be checked as well as the order: if the pattern matched nothing, the empty
  // list would count as sorted.
  EXPECT_EQ(mean_ranks.size(), 12u);
  EXPECT_TRUE(std::is_sorted(mean_ranks.begin(), mean_ranks.end())) << testing::PrintToString(mean_ranks);
  // A roulette setup uses no tournament's size.
  EXPECT_NE(page.find("<td>roulette</td><td>–</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<td>tournament</td><td>5</td></tr>"), std::string::npos);

  // Six setups: the box labels, too long side by side, are broken into lines.
  WriteRecords(Path("six"), GridRuns({"100"}));
  ASSERT_EQ(Report(Path("six"), Path("six-report")).status, 0);
  const nlohmann::json six = TextBoxFaults(fs::path(Path("six-report")));
  // at() throws if the figure is missing, where operator[] on a const object would not report it.
  const std::vector<std::string> final_texts =
      six.at("texts").at("1-ft06-final.svg").get<std::vector<std::string>>();
  // Three of the six setups use the tournament, one per population. The count is of texts that
  // read "tournament5" and nothing else, so it comes to 3 only if each of these labels is broken
  // before that word.
  EXPECT_EQ(std::count(final_texts.begin(), final_texts.end(), "tournament5"), 3)
      << testing::PrintToString(final_texts);
  EXPECT_EQ(six["faults"].get<std::vector<std::string>>(), std::vector<std::string>{});
}

TEST_F(ReportTest, TwentyFourSetupsFitTooAndEachPanelKeepsItsLinesApart) {
  // Four numbers of generations double the setups to 24. The number of figures checked below stays
  // that of the twelve, because more setups add panels to a figure and not files.
  WriteRecords(Path("records"), GridRuns({"100", "200", "300", "400"}));
  ASSERT_EQ(Report(Path("records"), Path("report")).status, 0);
  const nlohmann::json boxes = TextBoxFaults(fs::path(Path("report")));
  EXPECT_EQ(boxes["texts"].size(), 3 * 4 + 2 + 3 + 3);
  ExpectEveryLabelOnce(
      boxes, {"p20 g100 roulette", "p50 g300 tournament5", "p100 g400 roulette", "p100 g400 tournament5"});
  EXPECT_EQ(boxes["faults"].get<std::vector<std::string>>(), std::vector<std::string>{});
  // A panel per number of generations: six setups each.
  const std::vector<std::string> texts =
      SvgTexts(ReadSvgElements(ReadTextFile(Path("report/plots/2-la01-targets.svg"))));
  // Each panel's title once: together the four panels hold all 24 setups, and none is split or
  // repeated.
  for (const char* panel : {"g100", "g200", "g300", "g400"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), panel), 1) << panel;
}

// Runs of two setups on the instances given, roulette always the better.
std::vector<TestRun> RouletteLeads(int instances) {
  // With the bests 56 to 58 for roulette and 60 to 62 for the tournament, the two never overlap.
  // Roulette thus has rank 1 and the tournament rank 2 on every instance, and the number of
  // instances alone decides what the tests can show.
  std::vector<TestRun> runs;
  for (int i = 0; i < instances; ++i)
    for (const char* setup : {"roulette", "tournament"})
      for (int seed = 0; seed < 3; ++seed) {
        TestRun run;
        // The name takes a single digit after "la0", which fits the two to four instances used
        // here.
        run.instance = "la0" + std::to_string(i + 1);
        run.setup = run.selection = setup;
        run.seed = seed;
        run.best = (std::string(setup) == "roulette" ? 56 : 60) + seed;
        run.trace = {70, run.best};
        run.generation = 1;
        run.stop_reason = "generations";
        runs.push_back(run);
      }
  return runs;
}

TEST_F(ReportTest, OneSentenceNamesTheLeaderAndWhetherItsLeadIsSignificant) {
  // With ranks 1 and 2 throughout, Friedman's statistic for two setups equals the number of
  // instances: 4 gives p = 0.0455, below 0.05, and 3 gives 0.0833, above it. Nemenyi's critical
  // difference for 4 instances is 1.96 x sqrt(2 x 3 / (6 x 4)) = 0.98, just under the rank
  // difference of 1. The cases so stand on both sides of significance, and the third has too few
  // instances for a test.
  const struct {
    int instances;
    std::string lead, friedman;
  } cases[] = {
      {4,
       "<p class=\"lead\"><strong>roulette</strong> leads with the mean rank 1.00 over 4 instances, and the "
       "lead is "
       "significant: Friedman's test finds that the ranks differ (p = 0.0455) and Nemenyi's test sets it "
       "apart from "
       "every other setup (critical difference 0.98).</p>",
       "χ² = 4.00, 1 degree of freedom, p = 0.0455."},
      {3,
       "<p class=\"lead\"><strong>roulette</strong> leads with the mean rank 1.00 over 3 instances, but "
       "Friedman's "
       "test finds no significant difference between the setups' ranks (p = 0.0833): the lead is not "
       "significant.</p>",
       "χ² = 3.00, 1 degree of freedom, p = 0.0833."},
      {2,
       "<p class=\"lead\"><strong>roulette</strong> leads with the mean rank 1.00 over 2 instances; with "
       "fewer than "
       "3 instances on which every setup has runs there is no test across them, so the lead is not "
       "tested.</p>",
       "No Friedman test"},
  };
  for (const auto& c : cases) {
    // A folder per case, named by its number of instances: records left from the case with four
    // would otherwise be counted in the next.
    const std::string folder = Path("leads-" + std::to_string(c.instances));
    WriteRecords(folder, RouletteLeads(c.instances));
    ASSERT_EQ(Report(folder, folder + "-report").status, 0);
    const std::string page = ReadTextFile(folder + "-report/index.html");
    EXPECT_NE(page.find(c.lead), std::string::npos)
        << c.instances << page.substr(page.find("<section"), 1500);
    EXPECT_NE(page.find(c.friedman), std::string::npos) << c.instances;
    // The view across the instances comes first.
    EXPECT_LT(page.find("<section id=\"across\">"), page.find("<h2 id=\"setups\">"));
  }
}

TEST_F(ReportTest, OutsideReferencesAreTargetsColumnsAndLines) {
  WriteRecords(Path("records"), HandMadeRuns());
  WriteTextFile(
      Path("refs.csv"),
      "instance,value,name\nft06,55,CP-SAT 10 min\nft06,57,paper\nla01,56,CP-SAT 10 min\nzz99,1,nowhere\n");
  ReportRequest request{Path("records"), Path("report")};
  request.references = Path("refs.csv");
  const Outcome outcome = Report(request);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // The runs at or below each, and the expected running time to it.
  const std::string csv = ReadTextFile(Path("report/references.csv"));
  // A row per reference and setup of an instance: ft06 has 2 x 2 and la01 1 x 2, with the header 7
  // lines. The reference of zz99 adds none.
  EXPECT_EQ(LineCount(csv), 1 + 2 * 2 + 2) << csv;
  EXPECT_EQ(csv.rfind("instance,reference,value,gap,setup,runs,reached,ert_evaluations,ert_generations\n"
                      "ft06,CP-SAT 10 min,55,0,roulette,4,2,60,6\n",
                      0),
            0u)
      << csv;
  // The gap is (57 - 55) / 55 = 3.6364 %. Of the bests 57, 55, 58 and 55, three are at or below
  // 57: a run that equals the reference has reached it.
  EXPECT_NE(csv.find("ft06,paper,57,3.6364,roulette,4,3,"), std::string::npos) << csv;
  const std::string page = ReadTextFile(Path("report/index.html"));
  EXPECT_NE(
      page.find("<p class=\"note\">Outside references of instances without runs here are left out: zz99 "
                "(nowhere, " +
                Path("refs.csv") + " line 5).</p>"),
      std::string::npos);
  EXPECT_NE(page.find("<table class=\"references\">"), std::string::npos);
  EXPECT_NE(page.find("<dt>Outside references</dt>"),
            std::string::npos);  // in the methods, when there are some
  // A grey line each in the figures, named in the legend.
  for (const char* figure : {"1-ft06-convergence.svg", "1-ft06-final.svg"}) {
    // The value is part of the legend's text, so the count finds whole entries and is not misled
    // by the reference's name elsewhere in the figure.
    const std::vector<std::string> texts =
        SvgTexts(ReadSvgElements(ReadTextFile(Path("report/plots/") + figure)));
    for (const char* name : {"CP-SAT 10 min 55", "paper 57"})
      EXPECT_EQ(std::count(texts.begin(), texts.end(), name), 1) << figure << ": " << name;
  }
  // Columns beside the setups.
  const std::string tex = ReadTextFile(Path("report/tables.tex"));
  // la01 has no value from the paper, and its cell holds a dash, so that the columns after it keep
  // their places.
  for (const char* line : {"Instance & UB & CP-SAT 10 min & paper & roulette & tournament5 \\\\\n",
                           "ft06 & 55 & 55 & 57 & ", "la01 & 55 & 56 & -- & "})
    EXPECT_NE(tex.find(line), std::string::npos) << line << tex;
}

TEST_F(ReportTest, FiguresAndSchedulesComeInEveryFormatAskedForPdfsWithTheirTextAsText) {
  WriteRecords(Path("records"), HandMadeRuns());
  ReportRequest request{Path("records"), Path("report")};
  // The order differs from the default on purpose of nothing but the request: any order of the
  // three names is accepted, as long as none is repeated.
  request.figure_formats = "svg,pdf,png";
  ASSERT_EQ(Report(request).status, 0);
  const std::vector<std::string> plots = FilesIn(Path("report/plots"));
  // 4 figures per instance, the pairs reached across the 2 instances, 2
  // schedules and the gap against the selection: 12 pictures.
  EXPECT_EQ(plots.size(), 3 * (2 * 4 + 1 + 2 + 1)) << testing::PrintToString(plots);
  for (const std::string& plot : plots) {
    // Starting from the PNGs gives each picture once; its SVG is found by replacing the last four
    // characters of the name.
    if (!plot.ends_with(".png")) continue;
    const QImage png(QString::fromStdString(Path("report/plots/" + plot)));
    const std::string svg = ReadTextFile(Path("report/plots/" + plot.substr(0, plot.size() - 4) + ".svg"));
    std::smatch size;
    // The size is read from the SVG's viewBox, so it follows the figure, whose height may depend
    // on what it shows. A PNG has twice as many pixels each way.
    ASSERT_TRUE(std::regex_search(svg, size, std::regex("viewBox=\"0 0 ([0-9]+) ([0-9]+)\""))) << plot;
    EXPECT_EQ(png.width(), 2 * std::stoi(size[1].str())) << plot;
    EXPECT_EQ(png.height(), 2 * std::stoi(size[2].str())) << plot;
  }
  // One PDF of each kind: a line figure, a box plot and a schedule. pdftotext returns characters
  // and not outlines, so finding the title proves that the text can be searched and copied. The
  // font's name is looked for within the output, because an embedded subset carries a prefix
  // before it.
  for (const auto& [pdf, shown] :
       {std::pair{"1-ft06-convergence.pdf", "ft06: median best makespan over the effort"},
        std::pair{"2-la01-final.pdf", "la01: final gap per setup"},
        std::pair{"ft06-best-schedule-1.pdf", "ft06: the best run's schedule, seed"}}) {
    const std::string path = Path("report/plots/") + pdf;
    EXPECT_NE(RunPoppler("pdftotext", {path, "-"}).find(shown), std::string::npos) << pdf;
    EXPECT_NE(RunPoppler("pdffonts", {path}).find("LiberationSans"), std::string::npos) << pdf;
  }
  EXPECT_NE(ReadTextFile(Path("report/index.html")).find("<a href=\"plots/1-ft06-final.pdf\">PDF</a>"),
            std::string::npos);
}

// tables.tex in the least document that uses it, run through pdflatex twice
// (the second resolves the references to the tables' labels).
std::string CompiledTables(const fs::path& report) {
  // Beside tables.tex, with the report as working directory, so that \input finds it by its bare
  // name. booktabs is the one package loaded: a table that needed another would stop the
  // compilation.
  WriteTextFile((report / "paper.tex").string(),
                "\\documentclass{article}\n\\usepackage{booktabs}\n\\begin{document}\nSee "
                "Table~\\ref{tab:corvane-median} and "
                "Table~\\ref{tab:corvane-ranks}.\n\\input{tables}\n\\end{document}\n");
  for (int pass = 0; pass < 2; ++pass) {
    QProcess latex;
    latex.setWorkingDirectory(QString::fromStdString(report.string()));
    latex.start("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "paper.tex"});
    // With -halt-on-error the first LaTeX error ends the run with a nonzero exit code, and
    // nonstopmode keeps it from waiting for an answer that nobody gives.
    if (!latex.waitForFinished(60000) || latex.exitCode() != 0) {
      ADD_FAILURE() << "pdflatex failed (Debian: texlive-latex-recommended):\n"
                    << latex.readAllStandardOutput().toStdString();
      // The failure is recorded already; the empty text lets the calling test go on, and its own
      // searches then fail as well.
      return "";
    }
  }
  const std::string pdf = (report / "paper.pdf").string();
  EXPECT_NE(RunPoppler("pdfinfo", {pdf}).find("Pages:"), std::string::npos);
  // The layout option keeps the cells of a row on one line, and the final dash sends the text to
  // standard output.
  return RunPoppler("pdftotext", {"-layout", pdf, "-"});
}

TEST_F(ReportTest, TablesTexCompilesUnderPdflatexWithBooktabsAlone) {
  // Two setups: instances as rows. With references beside them.
  WriteRecords(Path("two"), HandMadeRuns());
  // The name holds an underscore and an ampersand, both special in LaTeX: unescaped, the first
  // would be an error in text and the second would start a new column.
  WriteTextFile(Path("refs.csv"), "instance,value,name\nft06,55,CP-SAT_10 min & more\n");
  ReportRequest two{Path("two"), Path("two-report")};
  two.references = Path("refs.csv");
  ASSERT_EQ(Report(two).status, 0);
  const std::string text = CompiledTables(Path("two-report"));
  // The numbers in the first line prove that the labels resolve, since an unresolved reference is
  // printed as question marks. The reference's name is looked for in two parts, so the test does
  // not depend on how the underscore comes back from the PDF.
  for (const char* shown :
       {"See Table 1 and Table 4.", "Table 1: Median of the best makespans", "Table 2: Best makespan",
        "Table 3: Mean gap", "Table 4: Rank of each setup", "CP-SAT", "10 min & more", "tournament5"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

  // Twelve setups: setups as rows.
  WriteRecords(Path("twelve"), GridRuns({"100", "200"}));
  ASSERT_EQ(Report(Path("twelve"), Path("twelve-report")).status, 0);
  const std::string tex = ReadTextFile(Path("twelve-report/tables.tex"));
  // With setups as rows the upper bound cannot be a column any more: it becomes a row of its own
  // above them, set off by a rule.
  EXPECT_NE(tex.find("Setup & ft06 & la01 & la02 \\\\\n\\midrule\nUB & 55 & 55 & 55 \\\\\n\\midrule\np20 "
                     "g100 roulette & "),
            std::string::npos)
      << tex;
  // Friedman's test has one degree of freedom fewer than there are setups, 12 - 1 = 11.
  EXPECT_NE(tex.find("11 degrees of freedom"), std::string::npos);
  const std::string twelve = CompiledTables(Path("twelve-report"));
  EXPECT_NE(twelve.find("p100 g200 tournament5"), std::string::npos) << twelve;
}

// A folder grown as README grows one, by the real program: more seeds, then
// another population. Taken as grown, its report holds every run of the
// three commands as one experiment.
TEST_F(ReportTest, AGrownFolderIsReportedWithEveryRunInIt) {
  // The seed, the number of generations and the folder stay the same; what varies is how many
  // seeds and which populations are asked for. An ASSERT inside returns from the lambda, which has
  // to return nothing for that.
  const auto grow = [&](const QString& populations, const QString& runs) {
    QProcess process;
    process.start(CORVANE_BATCH_PROGRAM,
                  {"--benchmark", "ft06", "--population", populations, "--generations", "10", "--runs", runs,
                   "--seed", "1", "--record-trace", "--out", QString::fromStdString(Path("grown"))});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  };
  // The three commands add 2 runs, then 1 for the third seed, then 3 for population 20. The six
  // runs are 2 setups x 3 seeds, made by three experiments, as the page has to say.
  grow("10", "2");
  grow("10", "3");
  grow("10,20", "3");
  // Without the option the same folder is refused, because its records name more than one
  // experiment. The refusal comes first, and into a folder of its own, so it cannot disturb the
  // report that follows.
  EXPECT_EQ(Report(Path("grown"), Path("refused")).status, 2);
  ReportRequest request{Path("grown"), Path("report")};
  request.grown_folder = true;
  const Outcome outcome = Report(request);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "report of 6 runs (1 instance, 2 setups): " + Path("report") + "/index.html\n");
  const std::string end_results = ReadTextFile(Path("report/end-results.csv"));
  EXPECT_EQ(LineCount(end_results), 1 + 6);
  const std::string page = ReadTextFile(Path("report/index.html"));
  // Three ids of 16 hexadecimal digits, left open because they come from the program. A record
  // rewritten by a later command would lose its first id and leave fewer of them.
  EXPECT_TRUE(
      std::regex_search(page, std::regex("a folder that one experiment grew into, its runs made by the "
                                         "experiments <code>[0-9a-f]{16}</code>, <code>[0-9a-f]{16}</code> "
                                         "and <code>[0-9a-f]{16}</code>")))
      << page.substr(0, 1500);
}

// The Bounds of the Methods, and each instance's header, say where its
// bounds come from and of when, as the records say: the instances that agree
// together, an instance whose runs differ with the runs of each.
TEST_F(ReportTest, TheMethodsNameWhereEachInstancesBoundsComeFromAndOfWhen) {
  // Changes a single run, so a case can use it for all runs or call it for some of them.
  const auto bundled = [](TestRun& run) {
    run.bounds_source = "bundled";
    run.lower_bound_date = run.upper_bound_date = "2026-08-19";
  };
  const std::string carried = "the best known bounds Corvane carries (ScheduleOpt, 2026-08-19)";
  const std::string not_recorded =
      "not recorded (by records made before Corvane kept where bounds come from)";
  const std::string unmarked = "Lower bound 55, upper bound 55; target 55; 8 runs.";
  // A case changes the hand-made runs before they are written and gives the exact text for the
  // methods and for both instances' headers. The flag decides whether the same runs go in as
  // records or as a merged CSV.
  const struct {
    std::string name;
    std::function<void(TestRun&)> change;
    bool merged;
    std::string methods;
    std::array<std::string, 2> headers;  // ft06's and la01's
  } cases[] = {
      {"bundled",
       bundled,
       false,
       "Every instance: " + carried + ".",
       {"Lower bound 55, upper bound 55 (bundled, 2026-08-19); target 55; 8 runs.",
        "Lower bound 55, upper bound 55 (bundled, 2026-08-19); target 55; 8 runs."}},
      {"a bounds file",
       [&](TestRun& run) {
         // The sources differ between the instances but not within one, so each instance is named
         // with its own. The two dates differ too, and then both have to be given instead of a
         // single one.
         if (run.instance == "ft06") return bundled(run);
         run.bounds_source = "/data/bks.json";
         run.lower_bound_date = "2025-06-01";
         run.upper_bound_date = "2026-02-11";
       },
       false,
       "ft06: " + carried +
           ". la01: from <code>/data/bks.json</code>, lower of 2025-06-01, upper of 2026-02-11.",
       {"Lower bound 55, upper bound 55 (bundled, 2026-08-19); target 55; 8 runs.",
        "Lower bound 55, upper bound 55 (from /data/bks.json, lower of 2025-06-01, upper of 2026-02-11); "
        "target "
        "55; 8 runs."}},
      {"records made before records kept them",
       [](TestRun&) {},
       false,
       "Every instance: " + not_recorded + ".",
       {unmarked, unmarked}},
      {"sources that differ within an instance",
       [&](TestRun& run) {
         // On ft06 the seeds 0 and 1 of both setups are marked, 4 runs, and the other 4 keep no
         // source. The header has no room for two sources and links to the methods, where they are
         // counted.
         if (run.instance == "la01") {
           run.bounds_source = "given";
         } else if (run.seed < 2) {
           bundled(run);
         }
       },
       false,
       "ft06: " + carried + " for 4 runs and " + not_recorded +
           " for 4 runs. la01: given with the experiment (<code>--lower-bound</code>, "
           "<code>--upper-bound</code>).",
       {"Lower bound 55, upper bound 55 (from 2 sources, <a href=\"#methods\">Methods</a>); target 55; 8 "
        "runs.",
        "Lower bound 55, upper bound 55 (given); target 55; 8 runs."}},
      {"the large set and a problem of one's own",
       [](TestRun& run) {
         // Just the lower bound gets a date, and the text must then speak of the lower one alone.
         if (run.instance == "ft06") {
           run.bounds_source = "large set";
           run.lower_bound_date = "2026-08-19";
           return;
         }
         // Taking both bounds away leaves the default target, the upper bound, without a value:
         // the target is none, and the gaps are measured from the trivial lower bound of 50.
         run.lower_bound = run.upper_bound = std::nullopt;
         run.trivial_lower_bound = 50;
       },
       false,
       "ft06: the best known bounds Corvane carries for the large set (ScheduleOpt, lower of 2026-08-19). "
       "la01: "
       "no known bounds.",
       {"Lower bound 55, upper bound 55 (large set, lower of 2026-08-19); target 55; 8 runs.",
        "Lower bound unknown, upper bound unknown; gaps to the trivial lower bound 50; target none (the "
        "bound "
        "it names is unknown); 8 runs."}},
      {"a merged CSV, which does not carry them",
       bundled,
       true,
       "A merged CSV holds each instance's bounds, but does not record where they come from or of when, nor "
       "the "
       "trivial lower bound of a problem without known bounds: the report of the folder of records names "
       "them.",
       {unmarked, unmarked}},
  };
  int place = 0;
  for (const auto& c : cases) {
    std::vector<TestRun> runs = HandMadeRuns();
    for (TestRun& run : runs) c.change(run);
    // Numbered, because the case names are sentences and would make poor folder names. The ending
    // .csv goes with the merged file; records are a folder.
    const std::string input = Path(std::to_string(++place) + (c.merged ? ".csv" : ""));
    if (c.merged) {
      WriteTextFile(input, MergedCsvOf(runs));
    } else {
      WriteRecords(input, runs);
    }
    const Outcome outcome = Report(input, input + "-report");
    ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
    const std::string page = ReadTextFile(input + "-report/index.html");
    const std::size_t methods = page.find("<div><dt>Bounds</dt><dd>");
    ASSERT_NE(methods, std::string::npos) << c.name;
    // Compared whole, from the heading to the end of its block, so a sentence too many fails as
    // well as one that is missing.
    EXPECT_EQ(page.substr(methods, page.find("</div>", methods) - methods),
              "<div><dt>Bounds</dt><dd>" + c.methods + "</dd>")
        << c.name;
    for (const std::string& header : c.headers)
      EXPECT_NE(page.find("<p>" + header + "</p>"), std::string::npos) << c.name << ": " << header;
  }
}

// A problem of one's own, made by the real program beside ft06: three jobs,
// each 2 on machine 0 and then 1 on machine 1. Its longest job runs 3, its
// busiest machine, machine 0, 2 + 2 + 2 = 6: the trivial lower bound is 6. No
// schedule ends before 7 (the last job off machine 0, at 6 at the earliest,
// needs 1 more on machine 1), and every run finds 7: each run's gap to the
// trivial lower bound is (7 − 6) / 6 = 16.67 %, and the reference 8's
// (8 − 6) / 6 = 33.33 %.
TEST_F(ReportTest, AProblemWithoutKnownBoundsHasItsGapsToItsTrivialLowerBoundLabelledSoEverywhere) {
  // The first line gives 3 jobs and 2 machines; each further line is a job, as pairs of machine
  // and duration. The file's name without its ending becomes the instance's name in the tables.
  WriteTextFile(Path("tiny.txt"), "3 2\n0 2 1 1\n0 2 1 1\n0 2 1 1\n");
  QProcess process;
  // Two selections with three seeds each give 6 runs per instance. With ft06 in the same
  // experiment, both kinds of gap have to appear in one report.
  process.start(CORVANE_BATCH_PROGRAM,
                {"--benchmark", "ft06", "--instance", QString::fromStdString(Path("tiny.txt")),
                 "--population", "10", "--generations", "10", "--selection", "roulette,tournament", "--runs",
                 "3", "--seed", "1", "--record-trace", "--out", QString::fromStdString(Path("runs"))});
  ASSERT_TRUE(process.waitForFinished(120000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  WriteTextFile(Path("refs.csv"), "instance,value,name\ntiny,8,paper\n");
  ReportRequest request{Path("runs"), Path("report")};
  request.references = Path("refs.csv");
  const Outcome outcome = Report(request);
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  // regex_match needs the pattern to cover the whole line, so a row with an extra or a missing
  // column is not counted.
  const auto lines_matching = [](const std::string& text, const std::string& pattern) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += std::regex_match(line, std::regex(pattern));
    return count;
  };
  // The gap columns stay empty for tiny, its gaps in columns of their own.
  const std::string end_results = ReadTextFile(Path("report/end-results.csv"));
  EXPECT_EQ(
      end_results.substr(0, end_results.find('\n')),
      "instance,setup,seed,best,gap,generation,evaluations,ms,generations_run,evaluations_run,stop_reason,"
      "gap_to_trivial_lower_bound");
  // After the best of 7 comes an empty gap, then six columns whose values are left open, then the
  // new last column. For ft06 the ten columns after the name each end in a comma and the last is
  // empty.
  EXPECT_EQ(lines_matching(end_results, "tiny,[^,]+,[123],7,,([^,]*,){6}16\\.666667"), 6) << end_results;
  EXPECT_EQ(lines_matching(end_results, "ft06,([^,]*,){10}"), 6) << end_results;
  const std::string statistics = ReadTextFile(Path("report/statistics.csv"));
  EXPECT_EQ(statistics.substr(0, statistics.find('\n')),
            "instance,setup,runs,best,median,mean,sd,worst,mean_gap,geometric_mean_gap,target,reached,"
            "ert_evaluations,ert_generations,lower_quartile,upper_quartile,failed,trivial_lower_bound,"
            "mean_gap_to_trivial_lower_bound,geometric_mean_gap_to_trivial_lower_bound");
  // The six empty columns after the worst makespan are the two gaps, the target, the runs that
  // reached it and the two running times: without a bound there is none of them. At the end stand
  // the trivial bound 6 and both means, equal because all gaps are.
  EXPECT_EQ(lines_matching(statistics, "tiny,[^,]+,3,7,7,7,0,7,,,,,,,7,7,0,6,16\\.6667,16\\.6667"), 2)
      << statistics;
  // The reference can be reached although no bound is known. All three runs of a setup are at 8 or
  // below in the first generation, which is 10 evaluations of a population of 10.
  EXPECT_EQ(
      lines_matching(ReadTextFile(Path("report/references.csv")), "tiny,paper,8,,[^,]+,3,3,10,1,33\\.3333"),
      2);
  // ft06's rows are those of a report of its runs alone, empty in the new
  // columns, and that report has none.
  ReportRequest alone{Path("runs"), Path("ft06-report")};
  // Keeps the records of ft06 and drops those of tiny from the same folder, so the two reports
  // differ in nothing but the instance without bounds.
  alone.select = [](RunRecord& run) { return run.instance == "ft06"; };
  ASSERT_EQ(Report(alone).status, 0);
  // The second of each pair is what a row gains in the mixed report: one empty column in the end
  // results, three in the statistics.
  for (const auto& [file, empty] : {std::pair{"end-results.csv", ","}, {"statistics.csv", ",,,"}}) {
    std::istringstream own(ReadTextFile(Path("ft06-report/") + file));
    std::string line;
    // The header is read off first, because it differs between the two reports; the rows after it
    // must be found again with the empty columns added.
    std::getline(own, line);
    EXPECT_EQ(line.find("trivial"), std::string::npos) << file;
    const std::string mixed = ReadTextFile(Path("report/") + file);
    while (std::getline(own, line)) EXPECT_NE(mixed.find(line + empty + "\n"), std::string::npos) << line;
  }

  const std::string page = ReadTextFile(Path("report/index.html"));
  // Each place on the page that shows a gap must say what it is measured from: header, captions,
  // table heads, references and methods. The last two texts belong to ft06 and make sure that its
  // gaps keep the upper bound.
  for (const char* shown : {
           "<p>Lower bound unknown, upper bound unknown; gaps to the trivial lower bound 6; target none (the "
           "bound it names is unknown); 6 runs; paper 8.</p>",
           "gaps in percent of the trivial lower bound 6 (the instance has no known bounds).",
           "<th>mean gap to the trivial lower bound %</th><th>geometric mean gap to the trivial lower bound "
           "%</th>",
           "<td>7</td><td>7.0</td><td>7.00</td><td>0.00</td><td>7</td><td>16.67</td><td>16.67</td>",
           "<th>paper 8 (gap to the trivial lower bound 33.33 %): reached</th>",
           "within 0 %, 1 % and 5 % of the trivial lower bound 6 (the instance has no known bounds) (left to "
           "right)",
           "The gap of each run's best makespan to the trivial lower bound 6 (the instance has no known "
           "bounds), "
           "in percent, per setup",
           "<div><dt>Bounds</dt><dd>ft06: the best known bounds Corvane carries (ScheduleOpt, 2026-08-19). "
           "tiny: "
           "no known bounds.</dd></div>",
           "<div><dt>Gap to the trivial lower bound</dt><dd>Of an instance without known bounds (tiny): "
           "(best − "
           "trivial lower bound) / trivial lower bound × 100",
           // ft06 keeps its gaps to the upper bound.
           "gaps in percent of the upper bound.",
           "The gap of each run's best makespan to the upper bound 55, in percent, per setup",
       })
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  for (const auto& [figure, shown] :
       {std::pair{"2-tiny-final.svg", "tiny: final gap to the trivial lower bound per setup"},
        {"2-tiny-final.svg", "gap to the trivial lower bound (%)"},
        {"2-tiny-within-gap.svg", "tiny: runs within a gap of the trivial lower bound"},
        {"1-ft06-final.svg", "gap to the upper bound (%)"}}) {
    const std::vector<std::string> texts =
        SvgTexts(ReadSvgElements(ReadTextFile(Path("report/plots/") + figure)));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), shown), 1) << figure << ": " << shown;
  }
  // The longer axis titles and headings of tiny must fit as well, so the layout check is repeated
  // on this report.
  EXPECT_EQ(TextBoxFaults(fs::path(Path("report")))["faults"].get<std::vector<std::string>>(),
            std::vector<std::string>{});

  // tables.tex: tiny's mean gaps in a table of their own, the bound beside them.
  const std::string tex = ReadTextFile(Path("report/tables.tex"));
  const std::size_t gap = tex.find("\\label{tab:corvane-gap}"),
                    trivial = tex.find("\\label{tab:corvane-gap-trivial}");
  ASSERT_NE(gap, std::string::npos);
  ASSERT_NE(trivial, std::string::npos);
  // Cut out from the label to the end of the table, so that finding no "tiny" in it speaks of this
  // table alone: the name does occur elsewhere in the file.
  const std::string gap_table = tex.substr(gap, tex.find("\\end{table}", gap) - gap);
  EXPECT_NE(gap_table.find("\nft06 & "), std::string::npos) << gap_table;
  EXPECT_EQ(gap_table.find("tiny"), std::string::npos) << gap_table;
  // The search begins at the second label, which ties the row to that table. The paper's gap of
  // 33.33 stands among the gaps of the setups, with the bound of 6 before them.
  EXPECT_NE(tex.find("Instance & TLB & paper & roulette & tournament10 \\\\\n\\midrule\ntiny & 6 & 33.33 & "
                     "\\textbf{16.67} & \\textbf{16.67} \\\\\n",
                     trivial),
            std::string::npos)
      << tex;
  // The additional table follows the one of the gaps to the upper bound and takes number 4, which
  // the ranks have in a report without it. The caption's apostrophe is the curved one that LaTeX
  // sets.
  EXPECT_NE(
      CompiledTables(Path("report")).find("Table 4: Mean gap of the runs’ best makespans to the trivial"),
      std::string::npos);

  // A merged CSV holds no trivial lower bound: its report has no gap for tiny.
  QProcess merge;
  // Merged by the real program rather than by the test's own helper, so its CSV is tried on an
  // instance whose bounds are unknown.
  merge.start(CORVANE_BATCH_PROGRAM, {"merge", QString::fromStdString(Path("runs")), "--csv",
                                      QString::fromStdString(Path("runs.csv"))});
  ASSERT_TRUE(merge.waitForFinished(60000));
  ASSERT_EQ(merge.exitCode(), 0) << merge.readAllStandardError().toStdString();
  ASSERT_EQ(Report(Path("runs.csv"), Path("csv-report")).status, 0);
  // No run read from the CSV has a trivial bound, so the additional columns are not written at
  // all, not even empty.
  EXPECT_EQ(ReadTextFile(Path("csv-report/statistics.csv")).find("trivial"), std::string::npos);
  // The header must leave out the gaps entirely here, where the report of the records names the
  // bound they are measured from.
  EXPECT_NE(
      ReadTextFile(Path("csv-report/index.html"))
          .find("<p>Lower bound unknown, upper bound unknown; target none (the bound it names is unknown); 6 "
                "runs.</p>"),
      std::string::npos);
}

}  // namespace
