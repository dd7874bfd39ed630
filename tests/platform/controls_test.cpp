// The behaviour of our controls that the window relies on.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/memo.h"
#include "support/window_fixture.h"

namespace {

using ControlsTest = WindowTest;

void Type(TEdit* edit, const char* keys) { QTest::keyClicks(edit->Widget(), keys); }

TEST_F(ControlsTest, UndoTakesBackTheLastEditingActionAndASecondUndoRedoesIt) {
  Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  TEdit* edit = Form1->Edit1;
  edit->Undo();  // set from code: nothing to undo
  EXPECT_EQ(edit->Text(), "50");
  edit->SetFocus();
  static_cast<QLineEdit*>(edit->Widget())->selectAll();
  Type(edit, "300");  // one action: the selection replaced, then typing on
  EXPECT_EQ(edit->Text(), "300");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "50");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "300");
  // Deleting after typing is a new action; undo takes back only the deletion.
  QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
  QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "3");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "300");
  edit->SetText("7");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "7");
}

TEST_F(ControlsTest, ExitRunsWhenTheFocusMovesToAnotherControl) {
  Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  int exits = 0;
  Form1->Edit3->OnExit = [&](TObject*) { ++exits; };
  Form1->Edit3->SetFocus();
  QTest::keyClick(Form1->Edit3->Widget(), Qt::Key_Tab);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(Form1->Edit4->Focused());
  Form1->Edit3->SetFocus();
  QTest::mouseClick(Form1->Edit1->Widget(), Qt::LeftButton);
  EXPECT_EQ(exits, 2);
}

TEST_F(ControlsTest, TheGridKeepsItsCellsApartFromItsCounts) {
  TStringGrid* grid = Form1->StringGrid2;
  grid->SetColCount(10);
  grid->SetRowCount(10);
  grid->Cells[8][9] = "8,9,";
  grid->SetColCount(6);
  grid->SetRowCount(6);
  EXPECT_EQ(grid->Cell(8, 9), "8,9,");
  grid->SetColCount(10);
  grid->SetRowCount(10);
  EXPECT_EQ(grid->Cell(8, 9), "8,9,");
  for (int count : {0, -5}) {
    grid->SetRowCount(count);
    grid->SetColCount(count);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->ColCount(), 1);
  }
  EXPECT_EQ(grid->Cell(-1, 0), "");
  EXPECT_EQ(grid->Cell(1000, 1000), "");
}

TEST_F(ControlsTest, TheMemoHoldsAtMostItsLimit) {
  TMemo* memo = Form1->Memo1;
  memo->Lines.Add(std::string(9990, 'x'));
  memo->Lines.Add("最良個体：0123456789");  // cut to what fits: a break and 9 characters
  EXPECT_EQ(memo->Lines.Count(), 2);
  EXPECT_EQ(memo->Lines[1], "最良個体：0123");
  memo->Lines.Add("more");
  EXPECT_EQ(memo->Lines.Count(), 2);
  memo->Lines.Clear();
  memo->Lines.Add("a");
  memo->Lines.Add("");
  EXPECT_EQ(memo->Lines.Text(), "a\n");
}

TEST_F(ControlsTest, TheErrorBoxEndsItsMessageWithAPointUnlessItEndsInPunctuation) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"'abc' は整数ではありません", "'abc' は整数ではありません."},
      {"Disk full", "Disk full."},
      {"Done.", "Done."},
      {"Really?", "Really?."},
      {"(x)", "(x)"},
      {"a-", "a-"},
      {"", ""},
  };
  for (const auto& c : cases) {
    messages_.clear();
    ShowException(Exception(c.message));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].Kind, MessageKind::Error);
    EXPECT_EQ(messages_[0].Text, c.shown);
    EXPECT_EQ(messages_[0].Caption, ApplicationTitle());
  }
}

TEST_F(ControlsTest, AHandlerThatRaisesIsShownAndTheWindowGoesOn) {
  Form1->Button2->OnClick = [](TObject*) { throw EConvertError("'x' は整数ではありません"); };
  QTest::mouseClick(Form1->Button2->Widget(), Qt::LeftButton);
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{"'x' は整数ではありません."});
  EXPECT_TRUE(Form1->Widget()->isVisible());
}

TEST(ApplicationTitle, IsTheProgramNameUpToItsFirstPointWithTheRestInLowerCase) {
  // The test program is corvane_tests.
  EXPECT_EQ(ApplicationTitle(), "corvane_tests");
}

TEST(StartUp, AnExceptionThatEscapesIsShownAndStartUpStillReturnsZero) {
  std::vector<ShownMessage> shown;
  SetMessageBoxHook([&](const ShownMessage& m) { shown.push_back(m); });
  const int code = StartUp([]() -> TForm* { throw Exception("the window could not be built"); });
  SetMessageBoxHook({});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Kind, MessageKind::Error);
  EXPECT_EQ(shown[0].Text, "the window could not be built.");
}

TEST(Halt, EndsTheProgramWithTheExitCode) { EXPECT_EXIT(Halt(-1), ::testing::ExitedWithCode(255), ""); }

}  // namespace
