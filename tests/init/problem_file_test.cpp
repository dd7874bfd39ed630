/*
 * Checks how problem files are read into the window's grid, first from exact bytes through
 * ReadProblemFile, then through the button that asks for a file. Known content in the grid
 * beforehand tells the cells a read changed from those it left alone. For the button, a hook
 * answers the file dialog with answer_ and records the request. A file that is refused or cannot
 * be read leaves the grid, its size and the benchmark selection as they were, and only the refused
 * one brings a message.
 */
#include "init/problem_file.h"

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/benchmark_instances.h"
#include "main_window/benchmark_select.h"
#include "platform/conversions.h"
#include "platform/dialogs.h"
#include "support/window_fixture.h"

namespace {

using namespace std::string_literals;

// The texts the grid holds before a read, so that a cell the read leaves alone shows.
constexpr int kOldSize = 8;
const std::string kOld = "old";

class ProblemFileTest : public WindowTest {
 protected:
  // A file holding exactly these bytes, in a folder removed after the test.
  std::string WriteFile(const std::string& bytes, const std::string& name = "problem.dat") {
    std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
    // Binary mode keeps line breaks, 0x1A and zero bytes as given. The stream is a temporary,
    // closed at the end of the statement, so the file is complete when ReadPath opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  bool ReadBytes(const std::string& bytes) { return ReadPath(WriteFile(bytes)); }

  static bool ReadPath(const std::string& path) {
    TTextFile file;
    EXPECT_TRUE(file.Open(path)) << path;
    return ReadProblemFile(file, *Form1->StringGrid2);
  }

  // Also sets the grid to 8 by 8, which is why a file without rows leaves 8 columns.
  static void FillOld() {
    FillGrid(std::vector<std::vector<std::string>>(kOldSize, std::vector<std::string>(kOldSize, kOld)));
  }

  // Every cell of the filled area: "old" unless the row's texts, separated by
  // blanks, give another.
  static void ExpectCells(const std::vector<std::string>& rows, const std::string& label) {
    // A row text "2,1, 0,3," is split into "2,1," for column 0 and "0,3," for column 1. Cells out
    // of view are read too, so the whole 8 by 8 area is checked whatever size the grid has now.
    for (int j = 0; j < kOldSize; ++j) {
      std::vector<std::string> texts;
      if (j < int(rows.size())) {
        std::istringstream words(rows[j]);
        for (std::string text; words >> text;) texts.push_back(text);
      }
      for (int k = 0; k < kOldSize; ++k) {
        const std::string expected = k < int(texts.size()) ? texts[k] : kOld;
        EXPECT_EQ(Form1->StringGrid2->Cell(k, j), expected) << label << " cell " << k << "," << j;
      }
    }
  }

  QTemporaryDir dir_;
};

struct FileCase {
  const char* label;
  // A std::string, since some files contain byte 0; their literals carry the s suffix, which keeps
  // the bytes after it.
  std::string bytes;
  int rows, cols;
  std::vector<std::string> cells;  // per row, the texts of its first cells
};

// A number counts only once its comma is read, and only complete pairs are kept: [2,1,0,3] gives
// just "2,1,". Blanks, signs and points are skipped, so 1.5 reads as 15. Inside a row, a UTF-8 or
// Shift-JIS character, 0xFF or byte 0 ends that row, and reading goes on at the next [. Outside
// the rows, UTF-8 text and byte 0 are passed over. 0x1A ends the file in or between rows, 0xFF
// only between them.
TEST_F(ProblemFileTest, ReadsEachFileIntoTheGrid) {
  // clang-format off
  const FileCase cases[] = {
      {"one row", "[2,1,0,3,]", 1, 2, {"2,1, 0,3,"}},
      {"no comma after the last time", "[2,1,0,3]", 1, 1, {"2,1,"}},
      {"blanks and line breaks", "[2, 1,\r\n 0,\t3,\r\n]\r\n", 1, 2, {"2,1, 0,3,"}},
      {"a number without digits", "[,5,]", 1, 1, {"0,5,"}},
      {"leading zeros", "[007,12,]", 1, 1, {"7,12,"}},
      {"nine digits", "[123456789,000000001,]", 1, 1, {"123456789,1,"}},
      {"signs and points are skipped", "[1.5,-2,]", 1, 1, {"15,2,"}},
      {"a second [ inside a row", "[1,[2,]", 1, 1, {"1,2,"}},
      {"a heading line", "6 6\n1234567890\n[2,1,]\n[0,3,]\n", 2, 1, {"2,1,", "0,3,"}},
      {"the last row without ]", "[1,2,]\n[3,4,5,6,", 2, 2, {"1,2,", "3,4, 5,6,"}},
      {"rows of 6, 6, 4 pairs",
       "[1,1,2,2,3,3,4,4,5,5,6,6,]\n[1,2,2,3,3,4,4,5,5,6,6,7,]\n[7,7,8,8,9,9,0,0,]\n", 3, 4,
       {"1,1, 2,2, 3,3, 4,4, 5,5, 6,6,", "1,2, 2,3, 3,4, 4,5, 5,6, 6,7,", "7,7, 8,8, 9,9, 0,0,"}},
      {"rows of 4, 6, 6 pairs",
       "[1,1,2,2,3,3,4,4,]\n[1,2,2,3,3,4,4,5,5,6,6,7,]\n[7,7,8,8,9,9,0,0,1,1,2,2,]\n", 3, 6,
       {"1,1, 2,2, 3,3, 4,4,", "1,2, 2,3, 3,4, 4,5, 5,6, 6,7,", "7,7, 8,8, 9,9, 0,0, 1,1, 2,2,"}},
      {"every row without its last comma", "[1,2,3,4]\n[5,6,7,8]\n", 2, 1, {"1,2,", "5,6,"}},
      {"[] as the last row", "[1,2,]\n[]\n", 2, 1, {"1,2,"}},
      {"an empty file", "", 1, kOldSize, {}},
      {"no [ at all", "1,2,3,4,\n5,6,]\n", 1, kOldSize, {}},
      {"UTF-8 inside a row", "[1,2,\xE6\xA9\x9F" "3,4,]\n[5,6,]\n", 2, 1, {"1,2,", "5,6,"}},
      {"UTF-8 drops the open pair", "[1,2,3,\xE6\xA9\x9F" "4,]\n", 1, 1, {"1,2,"}},
      {"Shift-JIS inside a row", "[1,2,\x8B\x40" "3,4,]\n[5,6,]\n", 2, 1, {"1,2,", "5,6,"}},
      {"UTF-8 outside the rows", "\xE5\x95\x8F\xE9\xA1\x8C\n[1,2,]\n", 1, 1, {"1,2,"}},
      {"0x1A inside a row", "[1,2,3,4,\x1A" "5,6,]\n[7,8,]\n", 1, 2, {"1,2, 3,4,"}},
      {"0x1A between rows", "[1,2,]\x1A[3,4,]\n", 1, 1, {"1,2,"}},
      {"0xFF between rows", "[1,2,]\n\xFF[3,4,]\n", 1, 1, {"1,2,"}},
      {"0xFF inside a row", "[1,2,\xFF" "3,4,]\n[5,6,7,8,]\n", 2, 2, {"1,2,", "5,6, 7,8,"}},
      {"byte 0 inside a row", "[1,2,\0" "3,4,]\n[5,6,]\n"s, 2, 1, {"1,2,", "5,6,"}},
      {"byte 0 outside the rows", "\0[1,2,]\n"s, 1, 1, {"1,2,"}},
  };
  // clang-format on
  for (const FileCase& c : cases) {
    FillOld();
    EXPECT_TRUE(ReadBytes(c.bytes)) << c.label;
    EXPECT_EQ(Form1->StringGrid2->RowCount(), c.rows) << c.label;
    // The last row sets the column count: rows of 6, 6 and 4 pairs show 4 columns, while the fifth
    // and sixth pairs stay in cells out of view. An empty last row gives 1.
    EXPECT_EQ(Form1->StringGrid2->ColCount(), c.cols) << c.label;
    ExpectCells(c.cells, c.label);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ProblemFileTest, ANumberOfTenDigitsRefusesTheWholeFile) {
  // Digits are counted, not the value: 0000000007 is refused although it is only 7. Valid rows
  // before the long number must not reach the grid either.
  const char* files[] = {
      "[1234567890,1,]", "[0000000007,1,]",
      "[1,2,]\n[3,4,12345 67890,]\n",    // digits apart are still one number
      "[1,2,]\n[3,4,5,6,1234567890]\n",  // also in a pair the row would drop
  };
  for (const char* bytes : files) {
    FillOld();
    // A size that neither the fill nor the files have, so a changed count shows; the cells out of
    // view keep "old".
    Form1->StringGrid2->SetRowCount(3);
    Form1->StringGrid2->SetColCount(5);
    messages_.clear();
    EXPECT_FALSE(ReadBytes(bytes)) << bytes;
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"問題データの数値は 9 桁以下にしてください"}) << bytes;
    EXPECT_EQ(Form1->StringGrid2->RowCount(), 3) << bytes;
    EXPECT_EQ(Form1->StringGrid2->ColCount(), 5) << bytes;
    ExpectCells({}, bytes);
    EXPECT_EQ(Form1->StringGrid2->Cell(0, kOldSize), "") << bytes;
  }
}

TEST_F(ProblemFileTest, AProblemBeyondTheTablesFillsTheGrid) {
  // 120 jobs of 70 operations: operation k of job j is "j,k,".
  std::string bytes;
  for (int j = 0; j < 120; ++j) {
    bytes += "[";
    for (int k = 0; k < 70; ++k) bytes += IntToStr(j) + "," + IntToStr(k) + ",";
    bytes += "]\n";
  }
  EXPECT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(Form1->StringGrid2->RowCount(), 120);
  EXPECT_EQ(Form1->StringGrid2->ColCount(), 70);
  // 49 and 50 lie on either side of the limit of the problem tables, which does not apply to the
  // grid.
  for (int j : {0, 49, 50, 119})
    for (int k : {0, 49, 50, 69})
      EXPECT_EQ(Form1->StringGrid2->Cell(k, j), IntToStr(j) + "," + IntToStr(k) + ",") << k << "," << j;
  EXPECT_EQ(Form1->StringGrid2->Cell(70, 0), "");
  EXPECT_EQ(Form1->StringGrid2->Cell(0, 120), "");
}

TEST_F(ProblemFileTest, TheBenchmarkFilesGiveTheBenchmarkGrids) {
  const char* files[kBenchmarkCount] = {"ft06.dat", "ft10.dat", "ft20.dat"};
  for (int index = 0; index < kBenchmarkCount; ++index) {
    const BenchmarkInstance& instance = kBenchmarkInstances[index];
    SetBenchmark(index);
    std::vector<std::vector<std::string>> benchmark(instance.JobNum);
    for (int j = 0; j < instance.JobNum; ++j)
      for (int k = 0; k < instance.MachineNum; ++k) benchmark[j].push_back(Form1->StringGrid2->Cell(k, j));
    // 25 rows by 12 columns exceed every benchmark, none of which has more than 20 rows or 10
    // columns, so each compared cell must come from the file.
    FillGrid(std::vector<std::vector<std::string>>(25, std::vector<std::string>(12, kOld)));

    EXPECT_TRUE(ReadPath(CORVANE_TEST_DATA "/"s + files[index])) << files[index];
    EXPECT_EQ(Form1->StringGrid2->RowCount(), instance.JobNum) << files[index];
    EXPECT_EQ(Form1->StringGrid2->ColCount(), instance.MachineNum) << files[index];
    for (int j = 0; j < instance.JobNum; ++j)
      for (int k = 0; k < instance.MachineNum; ++k)
        EXPECT_EQ(Form1->StringGrid2->Cell(k, j), benchmark[j][k]) << files[index] << " " << k << "," << j;
  }
}

// The "Read File" button, clicked where a person would.
class ReadFileButtonTest : public ProblemFileTest {
 protected:
  void SetUp() override {
    ProblemFileTest::SetUp();
    // Runs in place of the dialog. answer_ is looked up at each call, so a test can set it after
    // SetUp; nullopt means cancel.
    SetFileDialogHook([this](const FileDialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
    Form1->RadioGroup1->SetItemIndex(1);  // the 10 x 10 benchmark
  }

  static void ClickReadFile() { QTest::mouseClick(Form1->Button2->Widget(), Qt::LeftButton); }

  static void ExpectTheBenchmarkStill() {
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(Form1->StringGrid2->RowCount(), 10);
    EXPECT_EQ(Form1->StringGrid2->ColCount(), 10);
    EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), "0,29,");
    EXPECT_EQ(Form1->StringGrid2->Cell(9, 9), "7,45,");
  }

  std::optional<std::string> answer_;
  std::vector<FileDialogRequest> requests_;
};

TEST_F(ReadFileButtonTest, ReadsTheChosenFileAndSelectsNoBenchmark) {
  answer_ = WriteFile("[4,5,6,7,]\n[8,9,]\n");
  ClickReadFile();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_FALSE(requests_[0].Save);
  EXPECT_EQ(requests_[0].Filter, "問題データファイル|*.dat|テキストファイル|*.txt|すべてのファイル|*.*");
  EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), -1);
  EXPECT_EQ(Form1->StringGrid2->RowCount(), 2);
  EXPECT_EQ(Form1->StringGrid2->ColCount(), 1);
  EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), "4,5,");
  EXPECT_EQ(Form1->StringGrid2->Cell(1, 0), "6,7,");
  EXPECT_EQ(Form1->StringGrid2->Cell(0, 1), "8,9,");
  EXPECT_EQ(Form1->StringGrid2->Cell(1, 1), "2,90,");  // the benchmark's, out of view
  EXPECT_TRUE(messages_.empty());
  // The dialog offers the file again next time.
  ClickReadFile();
  EXPECT_EQ(requests_.back().FileName, *answer_);
}

TEST_F(ReadFileButtonTest, NoFileToReadChangesNothingAndSaysNothing) {
  const struct {
    const char* label;
    std::optional<std::string> answer;
  } cases[] = {
      {"cancel", std::nullopt},
      {"a name that does not exist", dir_.filePath("missing.dat").toStdString()},
      {"a folder", dir_.path().toStdString()},
      {"a named pipe nobody writes to", dir_.filePath("pipe").toStdString()},
      {"a device without end", "/dev/zero"},
  };
  // Opening a pipe for reading normally waits for a writer, and /dev/zero reaches no end, so an
  // attempt to read either to its end would hang the test. Mode 0600 lets the owner open the pipe,
  // so permissions are not what stops it.
  ASSERT_EQ(mkfifo(dir_.filePath("pipe").toLocal8Bit().constData(), 0600), 0);
  for (const auto& c : cases) {
    answer_ = c.answer;
    ClickReadFile();
    ExpectTheBenchmarkStill();
    EXPECT_TRUE(messages_.empty()) << c.label;
  }
  // One request per case: each click did reach the dialog.
  EXPECT_EQ(requests_.size(), 5u);
}

TEST_F(ReadFileButtonTest, ARefusedFileKeepsTheBenchmarkSelected) {
  // The first row is valid and the second starts with 11 digits, so this also shows that the
  // selection is dropped only after a successful read.
  answer_ = WriteFile("[1,2,]\n[12345678901,3,]\n");
  ClickReadFile();
  ExpectTheBenchmarkStill();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"問題データの数値は 9 桁以下にしてください"});
}

}  // namespace
