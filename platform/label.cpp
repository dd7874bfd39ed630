#include "platform/label.h"

#include <QLabel>

#include "platform/qt_bridge.h"

namespace {

// A label that takes the size of its text; while nobody can see it, it does
// so when it is shown rather than for every new caption.
class LabelWidget : public QLabel {
 public:
  explicit LabelWidget(QWidget* parent) : QLabel(parent) {}

  void FitToText() {
    fit_pending_ = !isVisible();
    if (!fit_pending_) resize(sizeHint());
  }

 protected:
  void showEvent(QShowEvent* event) override {
    if (fit_pending_) FitToText();
    QLabel::showEvent(event);
  }

 private:
  bool fit_pending_ = false;
};

LabelWidget* Text(QWidget* widget) { return static_cast<LabelWidget*>(widget); }

}  // namespace

TLabel::TLabel(TWinControl* parent) : TControl(parent, new LabelWidget(parent->ClientWidget())) {
  Widget()->setFocusPolicy(Qt::NoFocus);
  Text(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::string& caption) {
  Text(Widget())->setText(ToQString(caption));
  FitToText();
}
std::string TLabel::Caption() const { return FromQString(Text(Widget())->text()); }

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  FitToText();
}

void TLabel::SetFont(const TFont& font) {
  TControl::SetFont(font);
  FitToText();
}

void TLabel::FitToText() {
  if (auto_size_) Text(Widget())->FitToText();
}
