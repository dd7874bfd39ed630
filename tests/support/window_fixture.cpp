/*
 * Gives each test its own Form1 and takes it away afterwards, together with the hooks and the
 * clock that a test may have set. The grid helpers work on that form, so they need SetUp to have
 * run; ProblemFromGrid reads what FillGrid or the test put there.
 */
#include "support/window_fixture.h"

#include <QApplication>
#include <QTest>

#include "platform/clock.h"
#include "platform/dialogs.h"

void WindowTest::SetUp() {
  // Set before the form is made, so that boxes shown during its construction are recorded too. The
  // hook holds this, so TearDown must remove it.
  SetMessageBoxHook([this](const ShownMessage& message) { messages_.push_back(message); });
  Form1 = new TForm1;
  Form1->Show();
  // As on a desktop, the window that opens is shown and active.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
  QApplication::setActiveWindow(Form1->Widget());
}

void WindowTest::TearDown() {
  delete Form1;
  Form1 = nullptr;
  SetMessageBoxHook({});
  SetFileDialogHook({});
  SetCalendarClock({});
}

std::vector<std::string> WindowTest::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& message : messages_) texts.push_back(message.Text);
  return texts;
}

void WindowTest::FillGrid(const std::vector<std::vector<std::string>>& rows) {
  TStringGrid* grid = Form1->StringGrid2;
  grid->SetRowCount(int(rows.size()));
  // The first row sets the width, so rows must not be empty. Cells takes the column first.
  grid->SetColCount(int(rows.front().size()));
  for (std::size_t j = 0; j < rows.size(); ++j)
    for (std::size_t k = 0; k < rows[j].size(); ++k) grid->Cells[int(k)][int(j)] = rows[j][k];
}

std::shared_ptr<TJspProblem> WindowTest::ProblemFromGrid() {
  auto* problem = new TJspProblem(Form1->StringGrid2->RowCount(), Form1->StringGrid2->ColCount(),
                                  Form1->RadioGroup1->ItemIndex());
  JspProblem = problem;
  problem->ReadFromGrid(*Form1->StringGrid2);
  return std::shared_ptr<TJspProblem>(problem, [](TJspProblem* p) {
    // A newer problem may have taken over the global pointer; destroying the old one must then
    // leave it alone.
    if (JspProblem == p) JspProblem = nullptr;
    delete p;
  });
}
