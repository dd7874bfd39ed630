#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <regex>
#include <sstream>

#include "batch/commands/command_table.h"
#include "batch/runs/worker_pool.h"
#include "support/batch_in_process.h"
#include "support/svg_elements.h"
#include "support/window_fixture.h"

namespace {

// A program of poppler-utils (pdfinfo, pdftotext) on a file: its output.
std::string Poppler(const char* program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    ADD_FAILURE() << program << " failed: " << process.readAllStandardError().toStdString();
    return "";
  }
  return process.readAllStandardOutput().toStdString();
}

std::string FileText(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const QString& path, const std::string& text) { std::ofstream(path.toStdString()) << text; }

std::size_t CountWithClass(const std::vector<SvgElement>& elements, const std::string& name) {
  return std::size_t(std::count_if(elements.begin(), elements.end(),
                                   [&](const SvgElement& element) { return element.HasClass(name); }));
}

class GanttProgramTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetWorkerProgram(CORVANE_BATCH_DRAW_PROGRAM);
    schedules_ = folder_.filePath("ft06.csv");
    ASSERT_EQ(
        Batch({"--benchmark", "ft06", "--seed", "21", "--runs", "2", "--schedule", schedules_.toStdString()})
            .status,
        0);
  }
  std::string Out(const char* name) const { return folder_.filePath(name).toStdString(); }

  QTemporaryDir folder_;
  QString schedules_;
};

// The drawing of a run's schedule: a bar per operation with its title, the
// critical path named in the caption, which is printed.
TEST_F(GanttProgramTest, DrawsTheScheduleOfTheSeedAsSvg) {
  const Outcome drawn = Batch({"gantt", "--benchmark", "ft06", schedules_.toStdString(), "--seed", "22",
                               "--out", Out("ft06.svg"), "--critical-path", "--by", "both"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_TRUE(std::regex_search(
      drawn.out,
      std::regex("^.*ft06.svg: seed 22, makespan [0-9]+; critical path \\(bold, joined by lines\\): "
                 "[0-9]+ operations, length [0-9]+, the makespan\n$")))
      << drawn.out;
  const std::vector<SvgElement> elements = ReadSvgElements(FileText(folder_.filePath("ft06.svg")));
  EXPECT_EQ(CountWithClass(elements, "operation"), 2 * 36u);  // by job and by machine
  EXPECT_GT(CountWithClass(elements, "critical"), 0u);
  const std::vector<std::string> texts = SvgTexts(elements);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "ft06 (6 jobs x 6 machines), seed 22"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "time"), texts.end());
  // The same problem read from its problem data file, or as a bundled instance.
  for (const std::vector<std::string>& problem :
       {std::vector<std::string>{"--file", std::string(CORVANE_TEST_DATA) + "/ft06.dat"},
        std::vector<std::string>{"--instance", "ft06"}}) {
    std::vector<std::string> args = {"gantt",  problem[0], problem[1], schedules_.toStdString(),
                                     "--seed", "21",       "--out",    Out("again.svg")};
    EXPECT_EQ(Batch(args).status, 0) << problem[0];
  }
}

// PDF: one page of the size asked, in points, with its text as text; PNG of
// that size in pixels.
TEST_F(GanttProgramTest, DrawsPdfAndPngAtTheSizeAsked) {
  ASSERT_EQ(Batch({"gantt", "--benchmark", "ft06", schedules_.toStdString(), "--seed", "21", "--size",
                   "900x500", "--out", Out("ft06.pdf"), "--critical-path"})
                .status,
            0);
  const std::string info = Poppler("pdfinfo", {folder_.filePath("ft06.pdf")});
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +900 x 500 pts"))) << info;
  const std::string text = Poppler("pdftotext", {folder_.filePath("ft06.pdf"), "-"});
  for (const char* word : {"ft06", "time", "machine", "M5", "J5", "critical path"})
    EXPECT_NE(text.find(word), std::string::npos) << word;

  ASSERT_EQ(Batch({"gantt", "--benchmark", "ft06", schedules_.toStdString(), "--seed", "21", "--size",
                   "640x480", "--out", Out("ft06.png")})
                .status,
            0);
  const QImage png(folder_.filePath("ft06.png"), "PNG");
  EXPECT_EQ(png.size(), QSize(640, 480));
}

// A schedule verify refuses is refused with verify's message and status 4;
// a seed that is not there, several seeds without --seed and bad options
// with status 2; nothing is written.
TEST_F(GanttProgramTest, RefusesWhatVerifyRefusesAndBadRequests) {
  std::string csv = FileText(schedules_);
  // Seed 21's first operation moved to start at 1000: it no longer lasts its time.
  csv = std::regex_replace(csv, std::regex("\n21,0,0,([0-9]+),([0-9]+),"), "\n21,0,0,$1,1000,",
                           std::regex_constants::format_first_only);
  const QString broken = folder_.filePath("broken.csv");
  WriteText(broken, csv);
  const Outcome invalid =
      Batch({"gantt", "--benchmark", "ft06", broken.toStdString(), "--seed", "21", "--out", Out("no.svg")});
  EXPECT_EQ(invalid.status, 4);
  EXPECT_TRUE(
      std::regex_search(invalid.err, std::regex("^corvane-batch: gantt: .*broken.csv: seed 21: job 0, "
                                                "operation 0 on machine [0-9]+ lasts -?[0-9]+, the problem "
                                                "gives [0-9]+\n$")))
      << invalid.err;
  // The other seed of the same file is valid and drawn.
  EXPECT_EQ(
      Batch({"gantt", "--benchmark", "ft06", broken.toStdString(), "--seed", "22", "--out", Out("ok.svg")})
          .status,
      0);

  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--seed", "5", "--out", Out("no.svg")}, "holds no schedule of seed 5 (it holds 21, 22)"},
      {{"--out", Out("no.svg")}, "holds the schedules of 2 seeds (21, 22); choose one with --seed N"},
      {{"--seed", "21", "--out", Out("no.txt")}, "--out must name a .svg, .pdf or .png file"},
      {{"--seed", "21", "--out", Out("no.svg"), "--size", "12x800"}, "--size is WIDTHxHEIGHT in pixels"},
      {{"--seed", "21", "--out", Out("no.svg"), "--by", "day"}, "--by is job, machine or both, not 'day'"},
      {{"--seed", "21", "--out", Out("no.svg"), "--colour-by", "both"},
       "--colour-by is job or machine, not 'both'"},
      {{"--seed", "21"}, "gantt: give the picture's file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"gantt", "--benchmark", "ft06", schedules_.toStdString()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome refused = Batch(args);
    EXPECT_EQ(refused.status, 2) << c.message;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
  }
  EXPECT_EQ(Batch({"gantt", schedules_.toStdString(), "--out", Out("no.svg")}).status, 2);  // no problem
  EXPECT_EQ(
      Batch({"gantt", "--instance", "ft10", schedules_.toStdString(), "--seed", "21", "--out", Out("no.svg")})
          .status,
      4);  // ft06's schedule is not one of ft10
  EXPECT_FALSE(QDir(folder_.path()).exists("no.svg"));
  EXPECT_FALSE(QDir(folder_.path()).exists("no.txt"));
}

// A --size that cannot hold the chart whole is refused with status 2,
// naming the rows it must hold and the least size that does: the smallest,
// or at the width given when that is wide enough. That size draws, and a
// pixel less is refused.
TEST_F(GanttProgramTest, ASizeTooSmallIsRefusedNamingTheLeastThatHoldsTheChart) {
  const struct {
    const char* by;
    const char* size;
    const char* rows;
    bool wide_enough;
  } cases[] = {
      {"machine", "200x100", "a row for each of its 6 machines, its time axis and legend", false},
      {"job", "200x100", "a row for each of its 6 jobs, its time axis and legend", false},
      {"both", "50x3000", "a row for each of its 6 jobs and 6 machines, their time axes and legends", false},
      {"machine", "1500x60", "a row for each of its 6 machines, its time axis and legend", true},
  };
  const auto gantt = [&](const char* by, const std::string& size, const char* out = "chart.png") {
    return Batch({"gantt", "--benchmark", "ft06", schedules_.toStdString(), "--seed", "21", "--by", by,
                  "--size", size, "--out", Out(out)});
  };
  for (const auto& c : cases) {
    const Outcome refused = gantt(c.by, c.size, "refused.png");
    EXPECT_EQ(refused.status, 2) << c.size;
    EXPECT_FALSE(QDir(folder_.path()).exists("refused.png"));
    std::smatch named;
    ASSERT_TRUE(std::regex_search(
        refused.err, named,
        std::regex(std::string("^corvane-batch: gantt: --size ") + c.size +
                   " cannot hold the chart's title, " + c.rows + "; " +
                   (c.wide_enough ? "at that width the least that does is " : "the smallest that does is ") +
                   "([0-9]+)x([0-9]+)\n$")))
        << refused.err;
    const int width = std::stoi(named[1]), height = std::stoi(named[2]);
    if (c.wide_enough) {
      EXPECT_EQ(width, 1500);
    }
    const Outcome drawn = gantt(c.by, std::to_string(width) + "x" + std::to_string(height));
    ASSERT_EQ(drawn.status, 0) << width << "x" << height << ": " << drawn.err;
    EXPECT_EQ(QImage(folder_.filePath("chart.png")).size(), QSize(width, height));
    EXPECT_EQ(gantt(c.by, std::to_string(width) + "x" + std::to_string(height - 1)).status, 2);
    if (!c.wide_enough) {
      EXPECT_EQ(gantt(c.by, std::to_string(width - 1) + "x" + std::to_string(height)).status, 2);
    }
  }
}

// The bars are coloured by what their row does not tell, with its legend,
// unless --colour-by says what.
TEST_F(GanttProgramTest, ColourByChoosesWhatTheBarsColoursTell) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> legends;
  } cases[] = {
      {{}, {"jobs"}},
      {{"--by", "job"}, {"machines"}},
      {{"--by", "job", "--colour-by", "job"}, {"jobs"}},
      {{"--colour-by", "machine"}, {"machines"}},
      {{"--by", "both"}, {"jobs", "machines"}},
      {{"--by", "both", "--colour-by", "machine"}, {"machines"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"gantt",  "--benchmark", "ft06",  schedules_.toStdString(),
                                     "--seed", "21",          "--out", Out("coloured.svg")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Batch(args).status, 0);
    std::vector<std::string> legends;
    for (const SvgElement& element : ReadSvgElements(FileText(folder_.filePath("coloured.svg"))))
      if (element.HasClass("legend-title")) legends.push_back(element.text);
    EXPECT_EQ(legends, c.legends) << testing::PrintToString(c.args);
  }
}

// --charts in other formats and sizes: SVG with a shape per bar and every
// row labelled at a size where the rows fit, PDF pages of that size; the
// bitmaps of --charts alone stay as they were.
TEST_F(GanttProgramTest, ChartsAreSavedInTheFormatsAndAtTheSizeAsked) {
  const QString charts = folder_.filePath("charts");
  const Outcome run =
      Batch({"--instance", "ta51", "--seed", "3", "--generations", "2", "--population", "10", "--charts",
             charts.toStdString(), "--chart-format", "svg,pdf", "--chart-size", "1200x1600"});
  ASSERT_EQ(run.status, 0) << run.err;
  QStringList expected;
  for (const char* chart : {"convergence", "jobs", "machines"})
    for (const char* type : {".pdf", ".svg"}) expected << QString("ta51-s3-") + chart + type;
  expected.sort();
  EXPECT_EQ(QDir(charts).entryList(QDir::Files, QDir::Name), expected);
  const std::vector<SvgElement> elements = ReadSvgElements(FileText(charts + "/ta51-s3-jobs.svg"));
  // 50 x 15 bars and the window's two range bars, besides the background.
  EXPECT_EQ(
      std::count_if(elements.begin(), elements.end(), [](const SvgElement& e) { return e.name == "rect"; }),
      50 * 15 + 2 + 1);
  const std::vector<std::string> texts = SvgTexts(elements);
  for (int j = 0; j < 50; ++j)
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "JNo" + std::to_string(j)), 1) << j;
  const std::string info = Poppler("pdfinfo", {charts + "/ta51-s3-machines.pdf"});
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +1200 x 1600 pts"))) << info;
  const std::string text = Poppler("pdftotext", {charts + "/ta51-s3-machines.pdf", "-"});
  for (const char* label : {"Machine Scheduling", "MNo0", "MNo14"})
    EXPECT_NE(text.find(label), std::string::npos) << label;

  EXPECT_EQ(Batch({"--benchmark", "ft06", "--chart-format", "svg"}).status, 2);  // without --charts
  EXPECT_EQ(Batch({"--benchmark", "ft06", "--charts", charts.toStdString(), "--chart-format", "gif"}).status,
            2);
}

// On a screen of device pixel ratio 2 the saved bitmaps keep the device
// pixels: twice the chart's 297 x 209 in each direction.
TEST(ChartBitmapTest, KeepsTheDevicePixels) {
  for (const int scale : {1, 2}) {
    QTemporaryDir folder;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", QString::number(scale));
    run.setProcessEnvironment(environment);
    run.start(CORVANE_BATCH_PROGRAM, {"--benchmark", "ft06", "--seed", "1", "--charts", folder.path()});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    for (const char* file : {"ft06-s1-jobs.bmp", "ft06-s1-convergence.png"})
      EXPECT_EQ(QImage(folder.filePath(file)).size(), QSize(297 * scale, 209 * scale))
          << file << " at " << scale;
  }
}

}  // namespace
