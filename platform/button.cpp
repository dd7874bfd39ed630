/*
 * Wraps a QPushButton so that a user's click and a call of Click both reach OnClick through
 * DispatchEvent.
 */
#include "platform/button.h"

#include <QPushButton>

#include "platform/form.h"
#include "platform/qt_bridge.h"

TButton::TButton(TWinControl* parent) : TControl(parent, new QPushButton(parent->ClientWidget())) {
  auto* button = static_cast<QPushButton*>(Widget());
  // In a dialog, Qt would otherwise let a focused button take over as the default one.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, [this] { DispatchEvent(OnClick, this); });
}

void TButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(Widget())->setText(ToQString(caption));
}
std::string TButton::Caption() const { return FromQString(static_cast<QPushButton*>(Widget())->text()); }

void TButton::SetDefault(bool is_default) {
  static_cast<QPushButton*>(Widget())->setDefault(is_default);
  // Climbs to the nearest enclosing form, which keeps its own record of the default button.
  for (TWinControl* p = Parent(); p; p = p->Parent()) {
    if (auto* form = dynamic_cast<TForm*>(p)) {
      form->default_button_ = is_default ? this : nullptr;
      return;
    }
  }
}

void TButton::Click() {
  if (Enabled()) DispatchEvent(OnClick, this);
}
