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

void TProgressBar::SetMin(int min) { Bar(Widget())->setMinimum(min); }
int TProgressBar::Max() const { return Bar(Widget())->maximum(); }
void TProgressBar::SetMax(int max) { Bar(Widget())->setMaximum(max); }
int TProgressBar::Position() const { return Bar(Widget())->value(); }

// QProgressBar repaints at once, without the message loop, whenever a new
// value changes what it shows, so every position shows even during a run.
void TProgressBar::SetPosition(int position) { Bar(Widget())->setValue(position); }
