// The behaviour of our controls that the window relies on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/edit.h"
#include "platform/exceptions.h"
#include "platform/form.h"
#include "platform/halt.h"
#include "platform/memo.h"
#include "platform/message_box.h"
#include "platform/string_grid.h"

namespace {

// A small form of the controls under test, shown and active as a window on
// the desktop is, with message boxes recorded instead of shown.
class ControlsTest : public ::testing::Test {
 protected:
  // The hook goes in before any control exists, so a message raised during the set-up is recorded
  // too. It captures this, which is why TearDown has to replace it before the fixture is
  // destroyed.
  void SetUp() override {
    SetMessageBoxHook([this](const ShownMessage& message) { messages_.push_back(message); });
    form_.SetWindowBounds(0, 0, 400, 300);
    first_ = NewEdit("50", 0, 10);
    second_ = NewEdit("", 1, 40);
    third_ = NewEdit("", 2, 70);
    grid_ = new TStringGrid(&form_);
    grid_->SetBounds(150, 10, 200, 100);
    // The tab orders run on from the three edits (0 to 2) through the grid and memo to the button
    // (5). The exit test relies on Tab leading from second_ to third_.
    grid_->SetTabOrder(3);
    memo_ = new TMemo(&form_);
    memo_->SetBounds(150, 120, 200, 100);
    // TheMemoHoldsAtMostItsLimit counts its characters against this number; change both together.
    memo_->SetMaxLength(10000);
    memo_->SetTabOrder(4);
    button_ = new TButton(&form_);
    button_->SetBounds(10, 230, 80, 30);
    button_->SetTabOrder(5);
    form_.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.Widget()));
    // Qt gives a widget the keyboard focus only within the active window, so without this the
    // Focused and OnExit checks would not hold.
    QApplication::setActiveWindow(form_.Widget());
  }
  void TearDown() override { SetMessageBoxHook({}); }

  TEdit* NewEdit(const char* text, int tab_order, int top) {
    auto* edit = new TEdit(&form_);
    edit->SetBounds(10, top, 100, 23);
    edit->SetText(text);
    edit->SetTabOrder(tab_order);
    return edit;
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages_) texts.push_back(message.Text);
    return texts;
  }

  // Declared ahead of form_, so it is destroyed after the form and its controls.
  std::vector<ShownMessage> messages_;
  TForm form_;
  TEdit* first_;
  TEdit* second_;
  TEdit* third_;
  TStringGrid* grid_;
  TMemo* memo_;
  TButton* button_;
};

// Sends real key events to the underlying widget, so the text arrives as a user's edit; SetText
// would leave nothing to undo.
void Type(TEdit* edit, const char* keys) { QTest::keyClicks(edit->Widget(), keys); }

TEST_F(ControlsTest, UndoTakesBackTheLastEditingActionAndASecondUndoRedoesIt) {
  TEdit* edit = first_;
  edit->Undo();  // set from code: nothing to undo
  EXPECT_EQ(edit->Text(), "50");
  edit->SetFocus();
  static_cast<QLineEdit*>(edit->Widget())->selectAll();
  Type(edit, "300");  // one action: the selection replaced, then typing on
  EXPECT_EQ(edit->Text(), "300");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "50");
  // Undo swaps two texts and keeps no longer history: "300" gives "50", and the next call gives
  // "300" again.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "300");
  // Deleting after typing is a new action; undo takes back only the deletion.
  QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
  QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "3");
  // One undo brings back both deleted digits, "3" to "300", so the two backspaces count as a
  // single action.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "300");
  // Setting the text from code also drops the pending undo; otherwise the next call would bring
  // back "3".
  edit->SetText("7");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "7");
}

// Edit actions on a field holding "50", made with the keys on the real
// control: the text they leave, then what Undo gives (the text before the
// last action), then a second Undo (the last action again).
TEST_F(ControlsTest, UndoTogglesBetweenTheTextsBeforeAndAfterTheLastEditAction) {
  using Step = std::function<void(QWidget*)>;
  // The factories capture by copy because the steps they return outlive the call and run only when
  // the table is walked.
  const auto type = [](const char* keys) { return Step([=](QWidget* w) { QTest::keyClicks(w, keys); }); };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    return Step([=](QWidget* w) { QTest::keyClick(w, k, modifiers); });
  };
  const Step select_all = key(Qt::Key_A, Qt::ControlModifier);
  const Step select_left = key(Qt::Key_Left, Qt::ShiftModifier);
  const Step home = key(Qt::Key_Home), end = key(Qt::Key_End);
  const Step backspace = key(Qt::Key_Backspace), del = key(Qt::Key_Delete);
  const Step cut = key(Qt::Key_X, Qt::ControlModifier);
  const auto paste = [](const char* text) {
    return Step([=](QWidget* w) {
      // The clipboard is filled when the step runs, not when the table is built, so each paste
      // gets its own text whatever earlier rows left there.
      QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    });
  };
  // For example, End, "1", Home, "2" takes "50" through "501" to "2501". Undo gives "501" and not
  // "50", because moving the caret closed the first action. Each row begins with End, Home or
  // select-all, so no result depends on where SetText leaves the caret.
  const struct {
    const char* what;
    std::vector<Step> steps;
    const char* edited;
    const char* undone;
  } cases[] = {
      {"typing over all of it", {select_all, type("5000")}, "5000", "50"},
      {"typing over all of it, keeping the first digit", {select_all, type("5")}, "5", "50"},
      {"typing over part of it", {end, select_left, type("5")}, "55", "50"},
      {"typing on at the end is one action", {end, type("0"), type("0")}, "5000", "50"},
      {"typing elsewhere is a new action", {end, type("1"), home, type("2")}, "2501", "501"},
      {"backspaces in a row are one action", {end, backspace, backspace}, "", "50"},
      {"deleting ahead of the caret", {home, del}, "0", "50"},
      {"a deleted selection and the deleting after it", {end, select_left, del, backspace}, "", "50"},
      {"deleting after typing is a new action", {end, type("1"), backspace}, "50", "501"},
      {"typing after deleting is a new action", {select_all, backspace, type("7")}, "7", ""},
      {"pasting", {end, paste("12")}, "5012", "50"},
      {"pasting after typing is a new action", {end, type("1"), paste("2")}, "5012", "501"},
      {"typing after pasting is a new action", {end, paste("12"), type("3")}, "50123", "5012"},
      {"pasting over all of it", {select_all, paste("5")}, "5", "50"},
      {"cutting", {select_all, cut}, "", "50"},
  };
  TEdit* edit = first_;
  for (const auto& c : cases) {
    // Restores the starting text and clears the undo left by the previous row.
    edit->SetText("50");
    edit->SetFocus();
    for (const Step& step : c.steps) step(edit->Widget());
    EXPECT_EQ(edit->Text(), c.edited) << c.what;
    edit->Undo();
    EXPECT_EQ(edit->Text(), c.undone) << c.what;
    edit->Undo();
    EXPECT_EQ(edit->Text(), c.edited) << c.what;
  }
  // A key that changes nothing is no edit: there is still nothing to undo.
  edit->SetText("50");
  home(edit->Widget());
  // With the caret at the start there is nothing to its left to delete, so the key must not be
  // recorded as an action.
  backspace(edit->Widget());
  edit->Undo();
  EXPECT_EQ(edit->Text(), "50");
}

TEST_F(ControlsTest, ExitRunsWhenTheFocusMovesToAnotherControl) {
  int exits = 0;
  second_->OnExit = [&](TObject*) { ++exits; };
  second_->SetFocus();
  QTest::keyClick(second_->Widget(), Qt::Key_Tab);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(third_->Focused());
  // Focus returns from third_, which has no handler. The total of 2 below also shows that gaining
  // the focus does not run OnExit.
  second_->SetFocus();
  QTest::mouseClick(first_->Widget(), Qt::LeftButton);
  EXPECT_EQ(exits, 2);
}

TEST_F(ControlsTest, TheGridKeepsItsCellsApartFromItsCounts) {
  TStringGrid* grid = grid_;
  grid->SetColCount(10);
  grid->SetRowCount(10);
  grid->Cells[8][9] = "8,9,";
  // Cell (8, 9) now lies outside the 6 by 6 grid, yet its text must stay readable and still be
  // there when the counts grow again.
  grid->SetColCount(6);
  grid->SetRowCount(6);
  EXPECT_EQ(grid->Cell(8, 9), "8,9,");
  grid->SetColCount(10);
  grid->SetRowCount(10);
  EXPECT_EQ(grid->Cell(8, 9), "8,9,");
  // Counts below one are raised to one, so the grid never has zero rows or columns.
  for (int count : {0, -5}) {
    grid->SetRowCount(count);
    grid->SetColCount(count);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->ColCount(), 1);
  }
  // Reading at a negative or far too large index gives an empty text instead of failing.
  EXPECT_EQ(grid->Cell(-1, 0), "");
  EXPECT_EQ(grid->Cell(1000, 1000), "");
}

TEST_F(ControlsTest, TheMemoHoldsAtMostItsLimit) {
  TMemo* memo = memo_;
  memo->Lines.Add(std::string(9990, 'x'));
  // The limit counts characters, not UTF-8 bytes: 9990 + 1 for the break + 9 = 10000. The nine are
  // the five Japanese characters, three bytes each, and "0123".
  memo->Lines.Add("最良個体：0123456789");  // cut to what fits: a break and 9 characters
  EXPECT_EQ(memo->Lines.Count(), 2);
  EXPECT_EQ(memo->Lines[1], "最良個体：0123");
  // A full memo drops the whole line, without even adding a break.
  memo->Lines.Add("more");
  EXPECT_EQ(memo->Lines.Count(), 2);
  memo->Lines.Clear();
  memo->Lines.Add("a");
  memo->Lines.Add("");
  // Breaks stand between lines and none follows the last, so the single "\n" here is the one
  // before the empty second line.
  EXPECT_EQ(memo->Lines.Text(), "a\n");
}

TEST_F(ControlsTest, TheErrorBoxEndsItsMessageWithAPointUnlessItEndsInPunctuation) {
  // A question mark still gets a point, while a closing bracket, a hyphen or an existing point
  // does not. An empty message stays empty.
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
  // The exception must be caught before it leaves the click handler's caller, since Qt does not
  // support exceptions passing through its event handling.
  button_->OnClick = [](TObject*) { throw EConvertError("'x' は整数ではありません"); };
  QTest::mouseClick(button_->Widget(), Qt::LeftButton);
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{"'x' は整数ではありません."});
  EXPECT_TRUE(form_.Widget()->isVisible());
}

TEST(ApplicationTitle, IsTheProgramNameUpToItsFirstPointWithTheRestInLowerCase) {
  // The test program is corvane_tests.
  EXPECT_EQ(ApplicationTitle(), "corvane_tests");
}

TEST(StartUp, AnExceptionThatEscapesIsShownAndStartUpStillReturnsZero) {
  std::vector<ShownMessage> shown;
  SetMessageBoxHook([&](const ShownMessage& m) { shown.push_back(m); });
  // The return type is spelled out because a lambda that only throws would be deduced to return
  // void.
  const int code = StartUp([]() -> TForm* { throw Exception("the window could not be built"); });
  // Removed before the assertions: the hook refers to the local vector, and a failing ASSERT
  // returns from the test at once.
  SetMessageBoxHook({});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Kind, MessageKind::Error);
  EXPECT_EQ(shown[0].Text, "the window could not be built.");
}

// An exit status keeps only the low eight bits, so -1 is seen as 255. EXPECT_EXIT runs the call in
// a child process, which lets the test program carry on.
TEST(Halt, EndsTheProgramWithTheExitCode) { EXPECT_EXIT(Halt(-1), ::testing::ExitedWithCode(255), ""); }

}  // namespace
