/*
 * Drives the benchmark radio group with real mouse clicks and checks what then appears in
 * StringGrid2, where a cell holds one operation as "machine,time,". Loading depends on a change of
 * the selected item, and cells outside the new row and column counts keep their old text. The last
 * test calls SetBenchmark directly to pass indexes that lie outside the table.
 */
#include "main_window/benchmark_select.h"

#include <QTest>

#include "support/window_fixture.h"

namespace {

using BenchmarkSelectTest = WindowTest;

// Clicks an item on its caption, where a person would.
void ClickItem(int index) {
  QWidget* item = Form1->RadioGroup1->ItemWidget(index);
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(20, item->height() / 2));
}

TEST_F(BenchmarkSelectTest, ClickingAnItemShowsItsInstanceInTheGrid) {
  const struct {
    int index;
    int rows, cols;
    int col, row;
    const char* cell;
  } cases[] = {
      {0, 6, 6, 0, 0, "2,1,"},    {0, 6, 6, 5, 5, "2,1,"},    {1, 10, 10, 9, 9, "7,45,"},
      {1, 10, 10, 0, 0, "0,29,"}, {2, 20, 5, 4, 19, "4,45,"},
  };
  for (const auto& c : cases) {
    ClickItem(c.index);
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), c.index);
    EXPECT_EQ(Form1->StringGrid2->RowCount(), c.rows);
    EXPECT_EQ(Form1->StringGrid2->ColCount(), c.cols);
    EXPECT_EQ(Form1->StringGrid2->Cell(c.col, c.row), c.cell) << c.index;
  }
}

TEST_F(BenchmarkSelectTest, AWideInstanceAfterASquareOneKeepsTheHiddenCells) {
  ClickItem(1);
  ClickItem(2);
  const char* row0[] = {"0,29,", "1,9,", "2,49,", "3,62,", "4,44,"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Form1->StringGrid2->Cell(k, 0), row0[k]);
  // Columns 5 ... 9 of the first rows still hold the 10 x 10 instance, out of view.
  EXPECT_EQ(Form1->StringGrid2->Cell(9, 9), "7,45,");
  // Widening the view to ten columns clears nothing: row 0 now shows instance 2 in columns 0 to 4
  // and what instance 1 left in column 9.
  Form1->StringGrid2->SetColCount(10);
  EXPECT_EQ(Form1->StringGrid2->Cell(9, 0), "9,21,");
}

TEST_F(BenchmarkSelectTest, OnlyAChangeOfItemLoadsTheInstance) {
  ClickItem(0);
  Form1->StringGrid2->Cells[0][0] = "marked";
  ClickItem(0);  // the selected item again: nothing runs
  EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), "marked");
  Form1->RadioGroup1->SetItemIndex(-1);  // no item: nothing runs either
  EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), "marked");
  // After the -1, item 0 is a change again, so the load runs and overwrites the mark.
  ClickItem(0);
  EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), "2,1,");
}

TEST_F(BenchmarkSelectTest, AnIndexOutsideTheTableChangesNothing) {
  for (int index : {-1, 3, 100}) {
    SetBenchmark(index);
    EXPECT_EQ(Form1->StringGrid2->RowCount(), 20);
    EXPECT_EQ(Form1->StringGrid2->ColCount(), 20);
    EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), "");
  }
}

}  // namespace
