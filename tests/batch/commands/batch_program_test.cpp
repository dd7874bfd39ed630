#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "batch/command_line/option_table.h"
#include "batch/commands/command_table.h"
#include "batch/runs/worker_pool.h"
#include "ga_loop/random_source.h"
#include "init/problem_file.h"
#include "main_window/benchmark_select.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "support/batch_in_process.h"
#include "support/window_fixture.h"

namespace {

// The real program, as a person starts it.
Outcome BatchProgram(const QStringList& args) {
  QProcess process;
  process.start(CORVANE_BATCH_PROGRAM, args);
  process.waitForFinished(120000);
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// The window of the test process checks and refuses; the runs are made by
// the built corvane-batch as worker processes.
class BatchProgramTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetWorkerProgram(CORVANE_BATCH_DRAW_PROGRAM);
  }
};

TEST_F(BatchProgramTest, ARunGivesTheLogOfTheSameRunInTheWindow) {
  SetCalendarClock([] { return kTestClock; });
  const struct {
    int benchmark;
    std::vector<std::string> args;
  } cases[] = {
      {0, {"--benchmark", "ft06"}},
      {1,
       {"--benchmark", "ft10", "--population", "30", "--generations", "40", "--selection", "tournament",
        "--tournament", "5", "--elite", "0.1"}},
      {2,
       {"--benchmark", "ft20", "--generations", "25", "--crossover", "0.9", "--mutation", "0.05",
        "--selection", "random"}},
  };
  for (const auto& c : cases) {
    // The window: the benchmark clicked, the fields typed, START.
    Form1->RadioGroup1->SetItemIndex(-1);
    Form1->RadioGroup1->SetItemIndex(c.benchmark);
    std::vector<std::string> args = c.args;
    auto field = [&](const char* option, TEdit* edit, const char* default_text) {
      const auto at = std::find(args.begin(), args.end(), option);
      edit->SetText(at == args.end() ? default_text : *(at + 1));
    };
    field("--population", Form1->Edit1, "50");
    field("--generations", Form1->Edit2, "200");
    field("--crossover", Form1->Edit3, "0.6");
    field("--mutation", Form1->Edit4, "0.02");
    field("--elite", Form1->Edit5, "0.03");
    field("--tournament", Form1->Edit6, "10");
    const auto method = std::find(args.begin(), args.end(), "--selection");
    Form1->RadioGroup2->SetItemIndex(method == args.end() ? 0 : *(method + 1) == "tournament" ? 1 : 2);
    Form1->Button1->Click();
    std::string window_log;
    for (int i = 0; i < Form1->Memo1->Lines.Count(); ++i) window_log += Form1->Memo1->Lines[i] + "\n";

    args.insert(args.end(), {"--seed", "38339"});
    const Outcome batch = Batch(args);
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.out, window_log) << c.benchmark;
    EXPECT_EQ(batch.err, "");
  }
}

TEST_F(BatchProgramTest, ARefusalSaysWhatTheWindowSaysAndExitsWithTwo) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--benchmark", "ft06", "--population", "0"}, "--population: 0 < Population Size にしてください\n"},
      // Leaving the field refuses it first, with the exit check's own text.
      {{"--benchmark", "ft06", "--generations", "0", "--runs", "4", "--jobs", "2"},
       "--generations: 0 < Generation Sizeにしてください\n"},
      {{"--benchmark", "ft06", "--generations", "200x"}, "--generations: '200x' は整数ではありません.\n"},
      {{"--benchmark", "ft06", "--mutation", "x"}, "--mutation: 'x' は浮動小数点数ではありません.\n"},
      {{"--benchmark", "ft06", "--selection", "tournament", "--tournament", "51"},
       "--tournament: Turnament Size ≦PopulationSize にしてください\n"},
      {{"--benchmark", "ft06", "--tournament", "-1"}, "--tournament: 0≦Turnament Size にしてください\n"},
      // START's own checks, for fields not typed into: Tournament Size
      // keeps its 10 when the population shrinks, and 0 passes the field's
      // exit check but not START's.
      {{"--benchmark", "ft06", "--population", "5", "--selection", "tournament"},
       "--tournament: Turnament Size ≦PopulationSize にしてください\n"},
      {{"--benchmark", "ft06", "--selection", "tournament", "--tournament", "0"},
       "--tournament: 1≦Turnament Size にしてください\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, std::string("corvane-batch: ") + c.message);
    EXPECT_EQ(outcome.out, "");
  }
  // A text START does not check (Tournament Size with roulette) is refused
  // by the field's exit check instead of ending the run in "Memory
  // Allocation Error!".
  const Outcome unchecked = BatchProgram({"--benchmark", "ft06", "--tournament", "ten"});
  EXPECT_EQ(unchecked.status, 2);
  EXPECT_EQ(unchecked.err, "corvane-batch: --tournament: 'ten' は整数ではありません.\n");
  // The program itself writes nothing else.
  const Outcome program = BatchProgram({"--benchmark", "ft06", "--elite", "2"});
  EXPECT_EQ(program.status, 2);
  EXPECT_EQ(program.err, "corvane-batch: --elite: 0≦Elite Rate≦1 にしてください\n");
  EXPECT_EQ(program.out, "");
}

TEST_F(BatchProgramTest, ABadCommandLineIsRefusedWithItsReason) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{}, "choose a problem: --benchmark, --file or --instance"},
      {{"--benchmark", "ft99"}, "--benchmark is ft06, ft10 or ft20, not 'ft99'"},
      {{"--benchmark", "ft06", "--file", "x"}, "an experiment writes a record per run: give --out DIR"},
      {{"--benchmark", "ft06", "--seed", "60000"},
       "--seed needs a whole number from 0 to 59999, not '60000'"},
      {{"--benchmark", "ft06", "--runs"}, "--runs needs a value"},
      {{"--benchmark", "ft06", "--colour"}, "unknown option '--colour'"},
      {{"--benchmark", "ft06", "--seed", "1", "--seed", "2"},
       "--seed is given more than once; it takes one value"},
      {{"--benchmark", "ft06", "--population", "50", "--population", "60"},
       "--population is given more than once; it takes one value"},
      {{"--benchmark", "ft06", "--runs", "1x"}, "--runs needs a whole number from 1 to 60000, not '1x'"},
      // Workers are told apart otherwise: no option makes one.
      {{"--benchmark", "ft06", "--worker", "0,1"}, "unknown option '--worker'"},
      // An option takes its one value, not the word after it.
      {{"--benchmark", "ft06", "--seed", "1", "2"}, "unexpected word '2'"},
      {{"--instance", "la01", "--upper-bound", "700"},
       "--upper-bound: la01 carries its best known bounds (lower 666, upper 666); --upper-bound is for a "
       "problem of one's own"},
      {{"--benchmark", "ft06", "--instance", Data("small_instance.txt"), "--lower-bound", "3"},
       "--lower-bound is the bound of one problem; the experiment has 2 problems"},
      {{"--instance", Data("small_instance.txt"), "--lower-bound", "30", "--upper-bound", "20"},
       "--lower-bound 30 is above --upper-bound 20"},
      {{"--instance", Data("small_instance.txt"), "--upper-bound", "0"},
       "--upper-bound needs a whole number from 1 to 2147483647, not '0'"},
      {{"--benchmark", "ft06", "--runs", "2", "--seed", "1", "--out", "runs", "--schedule", "s.csv"},
       "--schedule is an output of one problem and setup; an experiment writes a record per run (merge them "
       "with corvane-batch merge)"},
      {{"verify", "--instance", "ft06"},
       "verify: give one schedule file (seed,job,operation,machine,start,end)"},
      {{"verify", "s.csv", "--instance", "ft06", "--file", "ft06.dat"},
       "verify: give the problem once: --instance NAME|PATH or --file PATH"},
      {{"verify", "--instance", "ft06", "s.csv", "--makespan", "7"}, "--makespan is SEED=MAKESPAN, not '7'"},
      {{"verify", "--instance", "ft06", "s.csv", "--makespan", "7=50,7=51"}, "--makespan gives seed 7 twice"},
      {{"report", "runs"}, "report: give the report's folder: --out REPORT_DIR"},
      {{"report", "--out", "report"}, "report: give one folder of run records or one merged CSV"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, std::string("corvane-batch: ") + c.reason + "\nTry 'corvane-batch --help'.\n");
  }
  const Outcome help = Batch({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--write-problem-file OUT"), std::string::npos);
  EXPECT_NE(help.out.find("3       a run failed"), std::string::npos);
  EXPECT_NE(help.out.find("4       verify: a schedule is not valid"), std::string::npos);
  for (const char* command : {"merge", "verify", "report"}) {
    const Outcome command_help = Batch({command, "--help"});
    EXPECT_EQ(command_help.status, 0);
    EXPECT_EQ(command_help.out.rfind(std::string("corvane-batch ") + command + ": ", 0), 0u) << command;
  }
  // The seed, runs and jobs take what the whole-number fields take.
  const Outcome blanks = Batch({"--benchmark", "ft06", "--seed", " 7 ", "--runs", "+2", "--jobs", " 2"});
  EXPECT_EQ(blanks.status, 0) << blanks.err;
  EXPECT_EQ(blanks.out, Batch({"--benchmark", "ft06", "--seed", "7", "--runs", "2"}).out);
}

// Every subcommand of the table is listed by --help with its line, has its
// own help, and a command line reaches the entry of the command it asks for.
TEST_F(BatchProgramTest, TheCommandTableIsWhatTheHelpListsAndWhatRuns) {
  const std::string help = Batch({"--help"}).out;
  for (const CommandEntry* entry : CommandTable().subspan(1)) {
    const std::string name = entry->name;
    std::string line = "  " + name;
    line.resize(20, ' ');
    EXPECT_NE(help.find(line + entry->summary + ": corvane-batch " + name + " --help\n"), std::string::npos)
        << name;
    EXPECT_EQ(Batch({name, "--help"}).out.rfind("corvane-batch " + name + ": ", 0), 0u) << name;
    EXPECT_EQ(ParseCommandLine({name, "--help"}).entry, entry) << name;
  }
  const struct {
    std::vector<std::string> args;
    const char* command;
  } cases[] = {
      {{"--benchmark", "ft06"}, "runs"},
      {{"--benchmark", "ft06", "--write-problem-file", "p.dat"}, "runs"},
      {{"--benchmark", "ft06,ft10", "--seed", "1", "--out", "records"}, "experiment"},
      {{"--benchmark", "ft06", "--population", "50,60", "--seed", "1", "--out", "records"}, "experiment"},
      {{"merge", "records", "--csv", "runs.csv"}, "merge"},
      {{"verify", "--instance", "ft06", "s.csv"}, "verify"},
      {{"report", "runs.csv", "--out", "report"}, "report"},
      {{"convert", "--benchmark", "ft06", "--to", "standard", "--out", "ft06.txt"}, "convert"},
      {{"gantt", "--benchmark", "ft06", "s.csv", "--out", "g.svg"}, "gantt"},
      {{"export", "records", "--format", "iohprofiler", "--out", "ioh"}, "export"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine command_line = ParseCommandLine(c.args);
    ASSERT_TRUE(command_line.command) << c.command << ": " << command_line.usage_error;
    EXPECT_EQ(command_line.command->Name(), c.command);
  }
}

TEST_F(BatchProgramTest, SeveralRunsGiveTheSameResultsWhateverTheNumberOfProcesses) {
  QTemporaryDir folder;
  const QString trace1 = folder.filePath("one.csv"), trace4 = folder.filePath("four.csv");
  // The problem from a file: no optimum ends a run early.
  const QStringList common = {
      "--file", QString::fromStdString(Data("ft06.dat")), "--generations", "30", "--runs", "8", "--seed",
      "59996"};
  const Outcome one = BatchProgram(common + QStringList{"--jobs", "1", "--json", "--trace", trace1});
  const Outcome four = BatchProgram(common + QStringList{"--jobs", "4", "--json", "--trace", trace4});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(four.status, 0);
  EXPECT_EQ(four.out, one.out);
  std::ifstream a(trace1.toStdString()), b(trace4.toStdString());
  const std::string trace_one((std::istreambuf_iterator<char>(a)), {}),
      trace_four((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(trace_four, trace_one);
  // Seeds count on from the first, past 59999 to 0, in that order.
  for (const char* seed : {"\"seed\": 59996", "\"seed\": 59999", "\"seed\": 0,", "\"seed\": 3,"})
    EXPECT_NE(one.out.find(seed), std::string::npos) << seed;
  EXPECT_LT(one.out.find("\"seed\": 59999"), one.out.find("\"seed\": 0,"));
  EXPECT_EQ(std::count(trace_one.begin(), trace_one.end(), '\n'), 1 + 8 * 31);
}

// On a terminal (a pseudo-terminal that script(1) gives the program) the
// runs' status line is drawn in place and cleared at the end; a single run,
// and standard error that is no terminal, show none.
TEST_F(BatchProgramTest, TheStatusLineIsDrawnInPlaceOnATerminalOnly) {
  QTemporaryDir folder;
  const auto on_terminal = [&](const std::string& args) {
    const std::string typescript = folder.filePath("typescript").toStdString();
    const std::string command = "script -qfec '" + std::string(CORVANE_BATCH_PROGRAM) + " " + args +
                                " >/dev/null' " + typescript + " </dev/null >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(typescript);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // script(1) writes a line of its own before and after the session.
    const std::size_t begin = text.find('\n') + 1, end = text.rfind("\nScript done");
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  };
  const std::string several = on_terminal("--benchmark ft06 --runs 6 --seed 1 --jobs 2");
  EXPECT_EQ(several.rfind("\r\033[K", 0), 0u) << several;
  EXPECT_NE(several.find("\r\033[K6 of 6 runs done"), std::string::npos) << several;
  EXPECT_EQ(several.substr(several.size() - 4), "\r\033[K") << several;
  EXPECT_EQ(several.find('\n'), std::string::npos) << several;
  EXPECT_EQ(on_terminal("--benchmark ft06 --runs 1 --seed 1"), "");
  const Outcome piped = BatchProgram({"--benchmark", "ft06", "--runs", "6", "--seed", "1"});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
}

TEST_F(BatchProgramTest, AnInstanceInTheStandardFormRunsAndConvertsToAProblemFile) {
  QTemporaryDir folder;
  const std::string converted = folder.filePath("small.dat").toStdString();
  const Outcome convert =
      Batch({"--instance", Data("small_instance.txt"), "--write-problem-file", converted});
  EXPECT_EQ(convert.status, 0);
  std::ifstream file(converted);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}),
            "[0,5,1,4,2,3,]\n[2,2,0,7,1,1,]\n[1,6,2,2,0,9,]\n");
  // The window's reader gives the grid the instance gave.
  const std::vector<std::string> instance_grid = {"0,5,", "1,4,", "2,3,", "2,2,", "0,7,",
                                                  "1,1,", "1,6,", "2,2,", "0,9,"};
  FillGrid({{"x"}});
  TTextFile text;
  ASSERT_TRUE(text.Open(converted));
  ASSERT_TRUE(ReadProblemFile(text, *Form1->StringGrid2));
  ASSERT_EQ(Form1->StringGrid2->RowCount(), 3);
  ASSERT_EQ(Form1->StringGrid2->ColCount(), 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Form1->StringGrid2->Cell(i % 3, i / 3), instance_grid[i]);
  // And a run on the instance runs every generation: it has no known optimum.
  const Outcome run = Batch({"--instance", Data("small_instance.txt"), "--generations", "10", "--seed", "7"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "指定世代を終了しました");
  EXPECT_NE(run.out.find("仕事数 = 3,機械数 = 3"), std::string::npos);
}

TEST_F(BatchProgramTest, AnInstanceThatIsNotAProperProblemIsRefusedSayingWhere) {
  QTemporaryDir folder;
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "no \"jobs machines\" line"},
      {"2 2\n0 1 1 1\n0 1 0 1\n", ":3: job 1 visits machine 0 twice"},
      {"2 2\n0 1 1 1\n0 1 2 1\n", ":3: machine 2 of job 1 is not one of 0 ... 1"},
      {"2 2\n0 1 1 1\n0 1\n", ":3: job 1 has 2 numbers, expected 4 (machine time pairs)"},
      {"2 2\n0 1 1 1\n", "2 jobs announced, 1 found"},
      {"2 2\n0 1 1 1\n0 1 1 x\n", ":3: 'x' is not a whole number"},
      {"51 2\n", "51 jobs announced, 0 found"},
      {"1 1\n0 1000000000\n", ":2: time 1000000000 has more than 9 digits"},
      {"1 1\n0 5\n0 5\n", ":3: more lines than the 1 jobs announced"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.filePath("bad.txt").toStdString();
    { std::ofstream(path) << c.text; }
    const Outcome outcome = Batch({"--instance", path});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(Batch({"--instance", "/no/such/file"}).err,
            "corvane-batch: --instance: cannot open /no/such/file: No such file or directory\n");
}

TEST_F(BatchProgramTest, AProblemFileIsReadByTheWindowsReader) {
  const Outcome run = Batch({"--file", Data("ft06.dat"), "--generations", "5", "--seed", "11"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "指定世代を終了しました");
  EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), -1);
  EXPECT_EQ(Batch({"--file", "/no/such/file"}).err,
            "corvane-batch: --file: cannot open /no/such/file: No such file or directory\n");
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The workers draw the charts exactly as the shown window draws them, with
// its fonts: the pictures of the same runs, saved from the window, are the
// same files byte for byte. They are named after the problem and the seed.
TEST_F(BatchProgramTest, ChartsAreTheWindowsOwnPicturesNamedAfterTheProblemAndTheSeed) {
  QTemporaryDir folder, window_folder;
  const Outcome run =
      Batch({"--benchmark", "ft06", "--seed", "9", "--runs", "2", "--charts", folder.path().toStdString()});
  EXPECT_EQ(run.status, 0);
  Form1->RadioGroup1->SetItemIndex(-1);
  Form1->RadioGroup1->SetItemIndex(0);
  for (const int seed : {9, 10}) {
    SetFixedSeed(seed);
    Form1->Button1->Click();
    SetFixedSeed(std::nullopt);
    const std::pair<TChart*, const char*> charts[] = {
        {Form1->Chart1, "convergence"}, {Form1->Chart2, "jobs"}, {Form1->Chart3, "machines"}};
    for (const auto& [chart, name] : charts) {
      const QString stem = "ft06-s" + QString::number(seed) + "-" + name;
      chart->SaveBitmapFile(window_folder.filePath(stem + ".bmp").toStdString());
      chart->SavePngFile(window_folder.filePath(stem + ".png").toStdString());
      for (const char* type : {".bmp", ".png"})
        EXPECT_TRUE(FileBytes(folder.filePath(stem + type)) == FileBytes(window_folder.filePath(stem + type)))
            << (stem + type).toStdString();
    }
  }
  // Another problem with the same seed keeps its own charts beside them.
  const Outcome other = Batch({"--file", Data("ft10.dat"), "--seed", "9", "--generations", "3", "--charts",
                               folder.path().toStdString()});
  EXPECT_EQ(other.status, 0);
  QStringList expected;
  for (const char* stem : {"ft06-s9", "ft06-s10", "ft10-s9"})
    for (const char* chart : {"convergence", "jobs", "machines"})
      for (const char* type : {".bmp", ".png"}) expected << QString(stem) + "-" + chart + type;
  expected.sort();
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
  // A folder cannot be made below a file.
  EXPECT_EQ(Batch({"--benchmark", "ft06", "--charts", Data("ft06.dat") + "/charts"}).status, 1);
}

}  // namespace
