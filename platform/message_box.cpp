#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/qt_bridge.h"

namespace {

std::function<void(const ShownMessage&)> message_hook;

void Show(MessageKind kind, const std::string& text) {
  const ShownMessage message{kind, ApplicationTitle(), text};
  if (message_hook) {
    message_hook(message);
    return;
  }
  QWidget* window = QApplication::activeWindow();
  QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  ToQString(message.Caption), ToQString(message.Text), QMessageBox::Ok, window);
  box.exec();
  // A box that opened while a button was being pressed (a field's check as
  // the focus moved to the button) took the release with it: the click is
  // over, and the button must not stay drawn pressed.
  if (window)
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->isDown()) button->setDown(false);
}

}  // namespace

void SetMessageBoxHook(std::function<void(const ShownMessage&)> hook) { message_hook = std::move(hook); }

void ShowMessage(const std::string& text) { Show(MessageKind::Message, text); }

void ShowException(const std::exception& exception) {
  Show(MessageKind::Error, ExceptionBoxText(exception.what()));
}
