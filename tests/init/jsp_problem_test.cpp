/*
 * Checks how the text in the window's grid becomes the numeric problem tables, and how single
 * digits are collected into a number. A test fills the grid or selects a benchmark first;
 * ProblemFromGrid then reads the form as it stands. Grid rows become jobs and columns become
 * operations, a cell normally holding "machine,time,".
 */
#include "init/jsp_problem.h"

#include <gtest/gtest.h>

#include "init/digit_buffer.h"
#include "platform/conversions.h"
#include "support/window_fixture.h"

namespace {

using ProblemTest = WindowTest;

TEST_F(ProblemTest, OneCellGivesOneOperationAndMinusOneEverywhereElse) {
  FillGrid({{"0,5,"}});
  auto problem = ProblemFromGrid();
  EXPECT_EQ(problem->JobNum, 1);
  EXPECT_EQ(problem->MachineNum, 1);
  EXPECT_EQ(problem->MachineNo[0][0], 0);
  EXPECT_EQ(problem->ProcTime[0][0], 5);
  EXPECT_EQ(problem->OptimumFound, 0);
  // Goes over the whole tables, not just JobNum by MachineNum, so a stray entry shows.
  for (int j = 0; j < kMaxJobs; ++j)
    for (int k = 0; k < kMaxMachines; ++k)
      if (j > 0 || k > 0) {
        EXPECT_EQ(problem->MachineNo[j][k], -1) << j << "," << k;
        EXPECT_EQ(problem->ProcTime[j][k], -1) << j << "," << k;
      }
}

TEST_F(ProblemTest, ReadsEveryCellWhateverElseItHolds) {
  // Leading zeros and blanks make no difference: "007,9," is machine 7 with time 9.
  FillGrid({{"3,0,", "12,345,"}, {"007,9,", " 1 , 2 ,"}});
  auto problem = ProblemFromGrid();
  EXPECT_EQ(problem->MachineNo[0][0], 3);
  EXPECT_EQ(problem->ProcTime[0][0], 0);
  EXPECT_EQ(problem->MachineNo[0][1], 12);
  EXPECT_EQ(problem->ProcTime[0][1], 345);
  EXPECT_EQ(problem->MachineNo[1][0], 7);
  EXPECT_EQ(problem->ProcTime[1][0], 9);
  EXPECT_EQ(problem->MachineNo[1][1], 1);
  EXPECT_EQ(problem->ProcTime[1][1], 2);
}

TEST_F(ProblemTest, TheMachineTimeToggleCarriesOverFromCellToCell) {
  // "2," leaves the toggle at "time", so the next cell starts with a time.
  FillGrid({{"2,", "6,0,4,"}});
  // After the 2, the 6 is taken as a time, the 0 as a machine and the 4 as the time that stays in
  // the cell.
  auto problem = ProblemFromGrid();
  EXPECT_EQ(problem->MachineNo[0][0], 2);
  EXPECT_EQ(problem->MachineNo[0][1], 0);
  EXPECT_EQ(problem->ProcTime[0][1], 4);
}

TEST_F(ProblemTest, TheWideBenchmarkLeavesTheUnusedColumnsAndRowsAtMinusOne) {
  Form1->RadioGroup1->SetItemIndex(2);
  auto problem = ProblemFromGrid();
  EXPECT_EQ(problem->JobNum, 20);
  EXPECT_EQ(problem->MachineNum, 5);
  EXPECT_EQ(problem->ProblemNo, 2);
  EXPECT_EQ(problem->MachineNo[0][4], 4);
  EXPECT_EQ(problem->ProcTime[0][4], 44);
  // Row 0 has five operations, so columns 5 and up stay unused even in a row that is filled.
  for (int k = 5; k < kMaxMachines; ++k) EXPECT_EQ(problem->MachineNo[0][k], -1);
  for (int j = 20; j < kMaxJobs; ++j)
    for (int k = 0; k < kMaxMachines; ++k) EXPECT_EQ(problem->ProcTime[j][k], -1);
}

TEST_F(ProblemTest, ProblemNoIsTheSelectedBenchmarkOrMinusOne) {
  FillGrid({{"0,1,"}});
  EXPECT_EQ(ProblemFromGrid()->ProblemNo, -1);
  for (int index : {0, 1, 2}) {
    Form1->RadioGroup1->SetItemIndex(index);
    EXPECT_EQ(ProblemFromGrid()->ProblemNo, index);
  }
  // The number is taken afresh on each read, so clearing the selection brings -1 back.
  Form1->RadioGroup1->SetItemIndex(-1);
  EXPECT_EQ(ProblemFromGrid()->ProblemNo, -1);
}

TEST_F(ProblemTest, AGridBeyondTheTablesIsReadOnlyWithinThem) {
  // Cell (k, j) names machine j and time k; a write past row 49 or column 49
  // would land in a neighbouring entry and change its value.
  std::vector<std::vector<std::string>> rows(51, std::vector<std::string>(51));
  for (int j = 0; j < 51; ++j)
    for (int k = 0; k < 51; ++k) rows[j][k] = IntToStr(j) + "," + IntToStr(k) + ",";
  FillGrid(rows);
  auto problem = ProblemFromGrid();
  for (int j = 0; j < kMaxJobs; ++j)
    for (int k = 0; k < kMaxMachines; ++k) {
      ASSERT_EQ(problem->MachineNo[j][k], j);
      ASSERT_EQ(problem->ProcTime[j][k], k);
    }
  // Shows whether a write beyond the tables reached one of these fields.
  EXPECT_EQ(problem->OptimumFound, 0);
  EXPECT_EQ(problem->ProblemNo, -1);
}

TEST(DigitsToInt, ReadsTheDigitsUpToTheFirstEmptyMarker) {
  // Nine digits are the most the buffer takes: 999999999 stays below the 32-bit limit of
  // 2147483647, which a ten-digit number can pass. No digits at all give 0.
  const struct {
    const char* digits;
    int value;
  } cases[] = {
      {"", 0}, {"120", 120}, {"007", 7}, {"0", 0}, {"999999999", 999999999},
  };
  for (const auto& c : cases) {
    DigitBuffer buffer;
    buffer.Clear();
    for (const char* d = c.digits; *d; ++d) ASSERT_TRUE(buffer.Store(*d));
    EXPECT_EQ(DigitsToInt(buffer), c.value) << c.digits;
  }
}

TEST(DigitsToInt, ATenthDigitFindsNoRoomAndChangesNothing) {
  DigitBuffer buffer;
  buffer.Clear();
  for (char d : std::string("123456789")) ASSERT_TRUE(buffer.Store(d));
  EXPECT_FALSE(buffer.Store('0'));
  // The last byte has to stay a marker, because DigitsToInt stops at the first one.
  EXPECT_EQ(buffer.Bytes[kDigitBufferSize - 1], kEmptyMarker);
  EXPECT_EQ(DigitsToInt(buffer), 123456789);
}

}  // namespace
