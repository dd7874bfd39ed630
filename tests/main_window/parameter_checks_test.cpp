/*
 * Checks the validation of the GA parameter fields at two moments: when a field loses focus, and
 * when CheckParameters runs before a start. Leaving a field with an out-of-range value shows a
 * message and undoes the typing, while text that is not a number is reported but stays.
 * CheckParameters looks at the problem grid first, then at the fields in order, and stops at the
 * first fault. The two moments do not apply identical rules, notably for the tournament size, so
 * the tests cover each separately.
 */
#include "main_window/parameter_checks.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "main_window/benchmark_select.h"
#include "platform/exceptions.h"
#include "support/window_fixture.h"

namespace {

class ParameterChecksTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Qt gives no keyboard focus to a widget on a hidden page, so the page has to be in front
    // before the tests type into its fields and leave them.
    Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  }

  // Types a text over the field's whole text, as a person does, then leaves
  // the field for the next control.
  static void TypeAndLeave(TEdit* field, const char* text) {
    field->SetFocus();
    // With the whole text selected, the first key replaces it; otherwise the typed characters
    // would join the old value.
    static_cast<QLineEdit*>(field->Widget())->selectAll();
    QTest::keyClicks(field->Widget(), text);
    QTest::keyClick(field->Widget(), Qt::Key_Tab);
  }
  // Unlike TypeAndLeave, this presses no Tab: the field keeps the focus, and its exit check waits
  // until another control takes it.
  static void TypeOver(TEdit* field, const char* text) {
    field->SetFocus();
    static_cast<QLineEdit*>(field->Widget())->selectAll();
    QTest::keyClicks(field->Widget(), text);
  }
};

TEST_F(ParameterChecksTest, LeavingAFieldWithABadValueShowsWhyAndTakesItBack) {
  const struct {
    TEdit* field;
    const char* typed;
    const char* message;
    const char* kept;
  } cases[] = {
      {Form1->Edit1, "0", "0 < Population Size にしてください", "50"},
      {Form1->Edit1, "-5", "0 < Population Size にしてください", "50"},
      {Form1->Edit1, "4001", "Population Size ≦4000 にしてください", "50"},
      {Form1->Edit1, "5000", "Population Size ≦4000 にしてください", "50"},
      {Form1->Edit2, "0", "0 < Generation Sizeにしてください", "200"},
      {Form1->Edit3, "1.01", "0≦CrossOver Rate≦1 にしてください", "0.6"},
      {Form1->Edit3, "-0.1", "0≦CrossOver Rate≦1 にしてください", "0.6"},
      {Form1->Edit4, "2", "0≦Mutation Rate≦1 にしてください", "0.02"},
      {Form1->Edit5, "1e1", "0≦Elite Rate≦1 にしてください", "0.03"},
  };
  // Cases on the same field can follow one another because each refused value is taken back: Edit1
  // holds 50 again before the next text is typed. "1e1" is read as the number 10, so it fails the
  // range check and not the conversion.
  for (const auto& c : cases) {
    messages_.clear();
    TypeAndLeave(c.field, c.typed);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message}) << c.typed;
    EXPECT_EQ(c.field->Text(), c.kept);
  }
}

TEST_F(ParameterChecksTest, ValuesAtTheBoundsPass) {
  const struct {
    TEdit* field;
    const char* typed;
  } cases[] = {
      {Form1->Edit1, "4000"}, {Form1->Edit1, "1"},   {Form1->Edit2, "1"},     {Form1->Edit3, "0"},
      {Form1->Edit3, "1"},    {Form1->Edit4, "1.0"}, {Form1->Edit5, "0.000"}, {Form1->Edit5, "1E0"},
  };
  for (const auto& c : cases) {
    TypeAndLeave(c.field, c.typed);
    // A value that passes keeps its spelling: "0.000" and "1E0" are not rewritten as 0 and 1.
    EXPECT_EQ(c.field->Text(), c.typed);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ParameterChecksTest, GenerationSizeIsTheCountersTotalAtOnce) {
  TypeAndLeave(Form1->Edit2, "300");
  EXPECT_EQ(Form1->Label10->Caption(), "300");
  TypeAndLeave(Form1->Edit2, "0");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"0 < Generation Sizeにしてください"});
  EXPECT_EQ(Form1->Edit2->Text(), "300");
  EXPECT_EQ(Form1->Label10->Caption(), "300");
}

TEST_F(ParameterChecksTest, AFieldThatIsNotANumberShowsTheConversionErrorAndKeepsItsText) {
  Form1->Label10->SetCaption("200");
  TypeAndLeave(Form1->Edit2, "12x");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, MessageKind::Error);
  // The box adds a full stop to the exception's message, which by itself ends without one.
  EXPECT_EQ(messages_[0].Text, "'12x' は整数ではありません.");
  EXPECT_EQ(Form1->Edit2->Text(), "12x");
  EXPECT_EQ(Form1->Label10->Caption(), "200");  // the rest of the check did not run
  messages_.clear();
  TypeAndLeave(Form1->Edit3, "0,5");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"'0,5' は浮動小数点数ではありません."});
}

TEST_F(ParameterChecksTest, TournamentSizeFollowsTheSelectionMethod) {
  QTest::mouseClick(Form1->RadioGroup2->ItemWidget(1), Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_TRUE(Form1->Edit6->Enabled());
  EXPECT_EQ(Form1->Edit6->Color(), clWhite);
  QTest::mouseClick(Form1->RadioGroup2->ItemWidget(2), Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_FALSE(Form1->Edit6->Enabled());
  EXPECT_EQ(Form1->Edit6->Color(), clBtnFace);
  // Disabling the field leaves its number in place for when the tournament method is chosen again.
  EXPECT_EQ(Form1->Edit6->Text(), "10");
}

TEST_F(ParameterChecksTest, TournamentSizeIsCheckedAgainstZeroThenThePopulation) {
  Form1->RadioGroup2->SetItemIndex(1);
  TypeAndLeave(Form1->Edit6, "50");  // equal to the population: passes
  TypeAndLeave(Form1->Edit6, "0");   // passes both checks when left
  EXPECT_TRUE(messages_.empty());
  TypeAndLeave(Form1->Edit6, "51");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Turnament Size ≦PopulationSize にしてください"});
  EXPECT_EQ(Form1->Edit6->Text(), "0");
  // Negative over a value above the population: both messages, and the two
  // undos leave the negative text.
  Form1->Edit6->SetText("60");
  messages_.clear();
  // Typing -1 over 60 fails the zero check, and the first undo brings back 60. That exceeds the
  // population of 50, so the second check fails as well, and its undo swaps -1 back in.
  TypeAndLeave(Form1->Edit6, "-1");
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"0≦Turnament Size にしてください",
                                                      "Turnament Size ≦PopulationSize にしてください"}));
  EXPECT_EQ(Form1->Edit6->Text(), "-1");
}

TEST_F(ParameterChecksTest, BeforeARunTheGridComesFirstThenTheFieldsInOrder) {
  EXPECT_FALSE(CheckParameters());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"問題が設定されていません"});

  // The empty last cell leaves the second job incomplete, which gives a different message from a
  // grid with no problem at all.
  FillGrid({{"0,1,", "1,1,"}, {"1,2,", ""}});
  messages_.clear();
  EXPECT_FALSE(CheckParameters());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"問題の記述が正しくありません"});

  SetBenchmark(0);
  // Every field bad at once: each START reports only the first of them, in
  // the order of the fields.
  const struct {
    TEdit* field;
    const char* bad;
    const char* good;
    // The generation message here has a space before "に" that the one shown on leaving the field
    // lacks, so the two texts are not interchangeable.
    const char* message;
  } fields[] = {
      {Form1->Edit1, "0", "50", "0 < Population Size にしてください"},
      {Form1->Edit2, "0", "200", "0 < Generation Size にしてください"},
      {Form1->Edit3, "2", "0.6", "0≦CrossOver Rate≦1 にしてください"},
      {Form1->Edit4, "-1", "0.02", "0≦Mutation Rate≦1 にしてください"},
      {Form1->Edit5, "1.5", "0.03", "0≦Elite Rate≦1 にしてください"},
  };
  for (const auto& f : fields) f.field->SetText(f.bad);
  for (const auto& f : fields) {
    messages_.clear();
    EXPECT_FALSE(CheckParameters());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{f.message});
    // Repairing this field lets the next pass get beyond it and reach the following bad one.
    f.field->SetText(f.good);
  }
  messages_.clear();
  EXPECT_TRUE(CheckParameters());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ParameterChecksTest, BeforeARunATournamentMustFitThePopulation) {
  SetBenchmark(0);
  Form1->RadioGroup2->SetItemIndex(1);
  TypeOver(Form1->Edit6, "30");
  // The 30 was accepted against a population of 50. Lowering the population to 20 makes it too
  // large, but the exit check of Edit1 does not look at the tournament size, so the conflict
  // surfaces in CheckParameters.
  TypeOver(Form1->Edit1, "20");  // not reported when Population Size is left
  Form1->Button1->SetFocus();
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(CheckParameters());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Turnament Size ≦PopulationSize にしてください"});
  EXPECT_EQ(Form1->Edit6->Text(), "10");
  // With another method it is not checked.
  Form1->RadioGroup2->SetItemIndex(0);
  Form1->Edit6->SetText("30");
  EXPECT_TRUE(CheckParameters());
  // No entrant at all cannot make a tournament.
  Form1->RadioGroup2->SetItemIndex(1);
  Form1->Edit6->SetText("0");
  messages_.clear();
  EXPECT_FALSE(CheckParameters());
  // Zero is refused here although leaving the field with 0 raises no message.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"1≦Turnament Size にしてください"});
}

TEST_F(ParameterChecksTest, AProblemARunCannotHoldIsRefusedAndLeftAsItIs) {
  const struct {
    std::vector<std::vector<std::string>> grid;
    const char* message;
  } cases[] = {
      {std::vector<std::vector<std::string>>(51, std::vector<std::string>(2, "0,1,")),
       "仕事数・機械数は 50 以下にしてください"},
      {std::vector<std::vector<std::string>>(2, std::vector<std::string>(51, "0,1,")),
       "仕事数・機械数は 50 以下にしてください"},
      {{{"0,1,", "2,1,"}, {"1,1,", "0,1,"}}, "機械番号は 0～機械数-1 にしてください"},
      {std::vector<std::vector<std::string>>(26, std::vector<std::string>(2, "1,1,")),
       "1 台の機械の作業数は 50 以下にしてください"},
      {{{"0,999999999,", "1,999999999,"}, {"1,999999999,", "0,1,"}},
       "処理時間の合計は 2147483647 以下にしてください"},
  };
  // The size cases also put 102 operations on machine 0, yet the size message is the one expected,
  // so that check comes before the count per machine. In the later cases, 26 jobs of two
  // operations give machine 1 a total of 52, and the times add up to 3 * 999999999 + 1 =
  // 2999999998.
  for (const auto& c : cases) {
    FillGrid(c.grid);
    messages_.clear();
    EXPECT_FALSE(CheckParameters());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(Form1->StringGrid2->RowCount(), int(c.grid.size()));
    EXPECT_EQ(Form1->StringGrid2->Cell(0, 0), c.grid[0][0]);
  }
  // At the limits it passes: 50 x 50, and a total of exactly 2^31 - 1.
  FillGrid(std::vector<std::vector<std::string>>(50, std::vector<std::string>(50, "0,1,")));
  // FillGrid alone would put all 2500 operations on machine 0. Giving column k machine k leaves
  // each machine exactly 50, one per job.
  for (int j = 0; j < 50; ++j)
    for (int k = 0; k < 50; ++k) Form1->StringGrid2->Cells[k][j] = std::to_string(k) + ",1,";
  EXPECT_TRUE(CheckParameters());
  // 999999999 + 999999999 + 147483648 + 1 = 2147483647, the largest total accepted.
  FillGrid({{"0,999999999,", "1,999999999,"}, {"1,147483648,", "0,1,"}});
  EXPECT_TRUE(CheckParameters());
}

TEST_F(ParameterChecksTest, AConversionErrorBeforeARunPropagates) {
  SetBenchmark(0);
  Form1->Edit4->SetText("abc");
  try {
    // Text that cannot be converted does not make CheckParameters return false: the exception
    // leaves it, and the caller has to deal with it.
    CheckParameters();
    FAIL() << "passed";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' は浮動小数点数ではありません");
  }
}

}  // namespace
