/*
 * Implements the top-level window on a QWidget subclass that handles Enter for the whole form. Key
 * presses reach it when the focused control does not accept them, and it then clicks a button
 * through the form's DefaultButton if no enabled push button has the focus. The tab orders set on
 * the controls take effect in Show, which turns them into Qt's focus chain.
 */
#include "platform/form.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "platform/button.h"
#include "platform/qt_bridge.h"

namespace {

constexpr int kFrameWidth = 4;
constexpr int kCaptionHeight = 19;

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form) : form_(form) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Controls that have no use for Enter pass it on to here.
      if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
        focused->click();
      } else if (TButton* button = form_->DefaultButton(); button && button->Enabled()) {
        button->Click();
      }
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  TForm* form_;
};

}  // namespace

TForm::TForm() : TWinControl(nullptr, new FormWindow(this)) {}

void TForm::SetCaption(const std::string& caption) { Widget()->setWindowTitle(ToQString(caption)); }
std::string TForm::Caption() const { return FromQString(Widget()->windowTitle()); }

void TForm::SetColor(TColor color) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  Widget()->setPalette(palette);
  Widget()->setAutoFillBackground(true);
}

void TForm::SetWindowBounds(int left, int top, int width, int height) {
  // Qt's resize takes the size without the frame, while move takes the frame's corner, so only the
  // size is reduced: 400 by 300 becomes 392 by 273.
  Widget()->resize(width - 2 * kFrameWidth, height - 2 * kFrameWidth - kCaptionHeight);
  Widget()->move(left, top);
}

void TForm::Show() {
  std::vector<QWidget*> chain;
  AppendChildrenTabChain(chain);
  // Qt links the chain pair by pair, from first to last. Tab orders changed later need another
  // Show to count.
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  Widget()->show();
}
