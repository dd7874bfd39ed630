/*
 * Pins down how the main window looks and behaves right after it is built, before any data is read
 * or a run is started. The tests reach the controls through Form1, compare places, texts, series,
 * menus and file filters with literal values, and then drive the keyboard through the Qt widgets
 * behind the controls. One test builds a second window of its own, because the decimal separator
 * has to be in force while the window is constructed.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "main_window/form1.h"
#include "platform/conversions.h"
#include "support/window_fixture.h"

namespace {

using WindowLayoutTest = WindowTest;

struct Placement {
  TControl* control;
  int left, top, width, height;
};

TEST_F(WindowLayoutTest, TheWindowOpensWithItsCaptionPlaceAndSize) {
  EXPECT_EQ(Form1->Caption(), "Corvane Ver.1.10");
  const QWidget* window = Form1->Widget();
  // Qt's pos() includes the window frame while size() leaves it out, so the size has to be worked
  // out from the outer one: 634 - 2 x 4 = 626 wide and 555 - 2 x 4 - 19 = 528 high.
  EXPECT_EQ(window->pos(), QPoint(304, 124));
  // The client area of a 634 x 555 window with a 4-pixel border and a
  // 19-pixel caption.
  EXPECT_EQ(window->size(), QSize(626, 528));
}

TEST_F(WindowLayoutTest, EveryControlStandsAtItsPlaceAndStaysThereOnResize) {
  const Placement placements[] = {
      {Form1->Button1, 480, 220, 81, 33},     {Form1->ProgressBar1, 96, 224, 257, 24},
      {Form1->PageControl1, 0, 16, 625, 193}, {Form1->StringGrid2, 24, 8, 369, 145},
      {Form1->Button2, 464, 125, 81, 28},     {Form1->RadioGroup1, 432, 8, 153, 105},
      {Form1->Edit1, 176, 16, 81, 23},        {Form1->Edit2, 176, 52, 81, 23},
      {Form1->Edit3, 176, 88, 81, 23},        {Form1->Edit4, 176, 124, 81, 23},
      {Form1->Edit5, 448, 16, 81, 23},        {Form1->RadioGroup2, 304, 48, 137, 105},
      {Form1->Edit6, 480, 96, 73, 23},        {Form1->PageControl2, 0, 256, 625, 249},
      {Form1->Chart1, 8, 8, 297, 209},        {Form1->Memo1, 312, 8, 297, 209},
      {Form1->Chart2, 8, 8, 297, 209},        {Form1->Chart3, 312, 8, 297, 209},
      {Form1->Label1, 40, 24, 101, 16},       {Form1->Label7, 464, 72, 109, 16},
      {Form1->Label6, 488, 512, 67, 13},      {Form1->Label9, 408, 232, 11, 19},
  };
  // The first pass checks the window as it opened, the second after it has grown to 900 x 700;
  // processEvents lets pending resize handling finish first, so a control that stretched or moved
  // would be caught.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& p : placements) {
      EXPECT_EQ(p.control->Left(), p.left) << p.control->Name();
      EXPECT_EQ(p.control->Top(), p.top) << p.control->Name();
      EXPECT_EQ(p.control->Width(), p.width) << p.control->Name();
      EXPECT_EQ(p.control->Height(), p.height) << p.control->Name();
    }
    Form1->Widget()->resize(900, 700);
    QApplication::processEvents();
  }
  // The counter's numbers take the size of their text, beside the "/".
  EXPECT_EQ(Form1->Label8->Left(), 368);
  // Only the left edges are compared, since the widths follow the digits shown; Label9 from the
  // table fills 408 to 419 between them.
  EXPECT_EQ(Form1->Label10->Left(), 424);
}

TEST_F(WindowLayoutTest, TheInitialStateIsReadyForABenchmarkAndTheDefaults) {
  EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabSheet1);
  EXPECT_EQ(Form1->PageControl2->ActivePage(), Form1->TabSheet3);
  EXPECT_EQ(Form1->StringGrid2->RowCount(), 20);
  EXPECT_EQ(Form1->StringGrid2->ColCount(), 20);
  for (int j = 0; j < 20; ++j)
    for (int k = 0; k < 20; ++k) EXPECT_EQ(Form1->StringGrid2->Cell(k, j), "");
  EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), -1);
  EXPECT_EQ(Form1->Edit1->Text(), "50");
  EXPECT_EQ(Form1->Edit2->Text(), "200");
  EXPECT_EQ(Form1->Edit3->Text(), "0.6");
  EXPECT_EQ(Form1->Edit4->Text(), "0.02");
  EXPECT_EQ(Form1->Edit5->Text(), "0.03");
  EXPECT_EQ(Form1->Edit6->Text(), "10");
  EXPECT_EQ(Form1->RadioGroup2->ItemIndex(), 0);
  EXPECT_FALSE(Form1->Edit6->Enabled());
  EXPECT_EQ(Form1->Edit6->Color(), clBtnFace);
  EXPECT_EQ(Form1->Label8->Caption(), "0");
  EXPECT_EQ(Form1->Label9->Caption(), "/");
  // Together the three labels read 0/200, and the 200 agrees with the text of Edit2 above.
  EXPECT_EQ(Form1->Label10->Caption(), "200");
  EXPECT_EQ(Form1->ProgressBar1->Position(), 0);
  EXPECT_EQ(Form1->ProgressBar1->Max(), 100);
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_EQ(Form1->Button1->Caption(), "START");
  EXPECT_EQ(Form1->Button2->Caption(), "Read File");
  EXPECT_EQ(Form1->Memo1->Lines.Count(), 0);
  EXPECT_TRUE(Form1->Button1->Focused());
}

TEST_F(WindowLayoutTest, DefaultRatesAreWrittenWithTheLocalesSeparator) {
  // The separator is shared state that the constructor reads, so it is set before comma_window is
  // built and put back at once, which also keeps a failing check from leaving the comma behind.
  // The texts must keep their commas after the switch back.
  SetDecimalSeparator(',');
  TForm1 comma_window;
  SetDecimalSeparator('.');
  EXPECT_EQ(comma_window.Edit3->Text(), "0,6");
  EXPECT_EQ(comma_window.Edit4->Text(), "0,02");
  EXPECT_EQ(comma_window.Edit5->Text(), "0,03");
}

TEST_F(WindowLayoutTest, ChartsHoldTheirSeriesInFormOrderWithTheirMenus) {
  EXPECT_EQ(Form1->Chart1->SeriesCount(), 3);
  EXPECT_EQ(Form1->Chart1->Series(0), Form1->Series1);
  EXPECT_EQ(Form1->Chart1->Series(1), Form1->Series2);
  EXPECT_EQ(Form1->Chart1->Series(2), Form1->Series5);
  EXPECT_EQ(Form1->Series1->Title(), "Best");
  EXPECT_EQ(Form1->Series1->SeriesColor(), clRed);
  EXPECT_EQ(Form1->Series2->Title(), "Average");
  EXPECT_EQ(Form1->Series2->SeriesColor(), clBlue);
  EXPECT_FALSE(Form1->Series5->ShowInLegend());
  EXPECT_FALSE(Form1->Series3->ShowInLegend());
  EXPECT_EQ(Form1->Chart2->Series(0), Form1->Series3);
  EXPECT_EQ(Form1->Chart3->Series(0), Form1->Series4);
  const struct {
    TPopupMenu* menu;
    const char* save;
  } menus[] = {{Form1->PopupMenu1, "Sava As BitMap"},
               {Form1->PopupMenu2, "Save As BitMap"},
               {Form1->PopupMenu3, "Save As BitMap"}};
  for (const auto& m : menus) {
    ASSERT_EQ(m.menu->ItemCount(), 2);
    EXPECT_EQ(m.menu->Item(0)->Caption(), "Copy To ClipBoad");
    EXPECT_EQ(m.menu->Item(1)->Caption(), m.save);
  }
  EXPECT_EQ(Form1->OpenDialog1->Filter,
            "問題データファイル|*.dat|テキストファイル|*.txt|すべてのファイル|*.*");
  EXPECT_EQ(Form1->SaveDialog1->Filter, "ビットマップ(*.bmp)|*.bmp");
  EXPECT_EQ(Form1->SaveDialog2->Filter, "ビットマップ（.bmp）|*.bmp");
  EXPECT_EQ(Form1->SaveDialog3->Filter, "ビットマップ(*.bmp)|*.bmp");
}

TEST_F(WindowLayoutTest, TabWalksThroughTheControlsInTheirOrder) {
  // Keyboard focus on a page control rests on the tab bar inside the QTabWidget, so that inner
  // widget is what the walk must meet.
  auto tabs = [](TPageControl* pages) { return static_cast<QTabWidget*>(pages->Widget())->tabBar(); };
  // The list ends with Button1, where the walk also begins, so eight presses close the ring.
  const std::vector<QWidget*> expected = {tabs(Form1->PageControl1), Form1->StringGrid2->Widget(),
                                          Form1->Button2->Widget(),  Form1->RadioGroup1->ItemWidget(0),
                                          tabs(Form1->PageControl2), Form1->Chart1->Widget(),
                                          Form1->Memo1->Widget(),    Form1->Button1->Widget()};
  ASSERT_EQ(QApplication::focusWidget(), Form1->Button1->Widget());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Each key goes to whichever widget holds the focus now, hence ASSERT: after one wrong step
    // the rest would be compared from the wrong place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), expected[i])
        << "step " << i << ": " << QApplication::focusWidget()->metaObject()->className();
  }
  // On the parameter page the fields come in their order.
  Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  Form1->Edit1->SetFocus();
  const std::vector<QWidget*> fields = {Form1->Edit2->Widget(), Form1->Edit3->Widget(),
                                        Form1->Edit4->Widget(), Form1->Edit5->Widget(),
                                        Form1->RadioGroup2->ItemWidget(0)};
  for (QWidget* next : fields) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), next) << QApplication::focusWidget()->objectName().toStdString();
  }
}

TEST_F(WindowLayoutTest, EnterClicksTheDefaultButtonAndLeavesTheFocusWhereItIs) {
  int clicks = 0;
  // Replaces the button's own handler, so a press only counts and starts no run.
  Form1->Button1->OnClick = [&](TObject*) { ++clicks; };
  Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  const std::vector<QWidget*> places = {Form1->Edit3->Widget(), Form1->StringGrid2->Widget(),
                                        Form1->RadioGroup2->ItemWidget(0), Form1->Button1->Widget()};
  for (QWidget* place : places) {
    if (place == Form1->StringGrid2->Widget()) Form1->PageControl1->SetActivePage(Form1->TabSheet1);
    place->setFocus();
    // Comparing with the count before each key demands exactly one click, so a key handled twice,
    // by the focused widget and again by the window, would fail.
    const int before = clicks;
    QTest::keyClick(place, Qt::Key_Return);
    EXPECT_EQ(clicks, before + 1) << place->metaObject()->className();
    EXPECT_EQ(QApplication::focusWidget(), place);
  }
  // A disabled START takes no Enter.
  Form1->Button1->SetEnabled(false);
  Form1->Edit1->SetFocus();
  // Key_Enter is the keypad key, where the loop used Key_Return. The count stays at 4, one for
  // each place visited above.
  QTest::keyClick(Form1->Edit1->Widget(), Qt::Key_Enter);
  EXPECT_EQ(clicks, 4);
}

}  // namespace
