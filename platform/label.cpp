#include "platform/label.h"

#include <QLabel>

#include "platform/qt_bridge.h"

TLabel::TLabel(TWinControl* parent) : TControl(parent, new QLabel(parent->ClientWidget())) {
  Widget()->setFocusPolicy(Qt::NoFocus);
  static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::string& caption) {
  static_cast<QLabel*>(Widget())->setText(ToQString(caption));
  FitToText();
}
std::string TLabel::Caption() const { return FromQString(static_cast<QLabel*>(Widget())->text()); }

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  FitToText();
}

void TLabel::SetFont(const TFont& font) {
  TControl::SetFont(font);
  FitToText();
}

void TLabel::FitToText() {
  if (auto_size_) Widget()->resize(Widget()->sizeHint());
}
