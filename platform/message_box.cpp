#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/application.h"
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

// The last character of a UTF-8 text, as a code point.
char32_t LastCharacter(const std::string& text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const QString last = QString::fromUtf8(text.data() + start, qsizetype(text.size() - start));
  const auto code_points = last.toUcs4();
  return code_points.isEmpty() ? U'\0' : code_points.front();
}

}  // namespace

void SetMessageBoxHook(std::function<void(const ShownMessage&)> hook) { message_hook = std::move(hook); }

void ShowMessage(const std::string& text) { Show(MessageKind::Message, text); }

std::string ExceptionBoxText(const std::string& message) {
  if (!message.empty() && LastCharacter(message) > U'.') return message + ".";
  return message;
}

void ShowException(const std::exception& exception) {
  Show(MessageKind::Error, ExceptionBoxText(exception.what()));
}
