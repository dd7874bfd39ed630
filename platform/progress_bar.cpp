#include "platform/progress_bar.h"

#include <QProgressBar>

namespace {
QProgressBar* Bar(QWidget* widget) { return static_cast<QProgressBar*>(widget); }
}  // namespace

TProgressBar::TProgressBar(TWinControl* parent) : TControl(parent, new QProgressBar(parent->ClientWidget())) {
  Bar(Widget())->setTextVisible(false);
  Bar(Widget())->setRange(0, 100);
  Bar(Widget())->setValue(0);
  Widget()->setFocusPolicy(Qt::NoFocus);
}

int TProgressBar::Min() const { return Bar(Widget())->minimum(); }
void TProgressBar::SetMin(int min) { Bar(Widget())->setMinimum(min); }
int TProgressBar::Max() const { return Bar(Widget())->maximum(); }
void TProgressBar::SetMax(int max) { Bar(Widget())->setMaximum(max); }
int TProgressBar::Position() const { return Bar(Widget())->value(); }

void TProgressBar::SetPosition(int position) {
  if (position == Bar(Widget())->value()) return;
  Bar(Widget())->setValue(position);
  // No message loop runs during a run, so paint the new position now.
  Widget()->repaint();
}
