/*
 * Ties a control to one Qt widget and to a place in its parent's list. Construction appends the
 * control to that list, destruction takes it out again, and the tab chain is gathered by walking
 * the lists from parent to child. The remaining methods forward to the widget without checking it,
 * so they must not be called once Qt has destroyed it and widget_ is null.
 */
#include "platform/control.h"

#include <QObject>
#include <QWidget>
#include <algorithm>

#include "platform/qt_bridge.h"

TControl::TControl(TWinControl* parent, QWidget* widget)
    : TComponent(parent), widget_(widget), parent_(parent) {
  // Qt may destroy the widget first (with its parent); then we must not.
  QObject::connect(widget_, &QObject::destroyed, [this] { widget_ = nullptr; });
  if (parent_) {
    // A new control goes last: the third child gets 2. Numbers can repeat after a removal: with 0,
    // 1, 2 and the first one deleted, the next child gets 2 again.
    tab_order_ = int(parent_->controls_.size());
    parent_->controls_.push_back(this);
  }
}

TControl::~TControl() {
  if (parent_) {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (widget_) {
    QWidget* widget = widget_;
    // The lambda writes to this object, so it must be gone before the control is. This drops every
    // connection to the widget's destroyed signal.
    QObject::disconnect(widget, &QObject::destroyed, nullptr, nullptr);
    widget_ = nullptr;
    delete widget;
  }
}

void TControl::SetName(const std::string& name) {
  TComponent::SetName(name);
  widget_->setObjectName(ToQString(name));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
}
int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }
void TControl::SetFont(const TFont& font) {
  widget_->setFont(ToQFont(font));
  // A QFont carries no colour, so the font's colour goes into the palette.
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.Color));
  palette.setColor(QPalette::Text, ToQColor(font.Color));
  widget_->setPalette(palette);
}
void TControl::Refresh() { widget_->repaint(); }
bool TControl::Focused() const { return widget_->hasFocus(); }
void TControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

void TControl::AppendTabChain(std::vector<QWidget*>& chain) const {
  if (widget_->focusPolicy() & Qt::TabFocus) chain.push_back(widget_);
}

TWinControl::TWinControl(TWinControl* parent, QWidget* widget) : TControl(parent, widget) {}

// The children are destroyed after this part of their parent (by the
// component owner); by then they must no longer reach the parent's list.
TWinControl::~TWinControl() {
  for (TControl* control : controls_) control->parent_ = nullptr;
}

void TWinControl::AppendTabChain(std::vector<QWidget*>& chain) const {
  TControl::AppendTabChain(chain);
  AppendChildrenTabChain(chain);
}

void TWinControl::AppendChildrenTabChain(std::vector<QWidget*>& chain) const {
  // Sorts a copy, so Controls() keeps its order; equal tab orders stay in creation order.
  std::vector<TControl*> ordered = controls_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (const TControl* control : ordered) control->AppendTabChain(chain);
}
