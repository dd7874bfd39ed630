#include "platform/memo.h"

#include <QPlainTextEdit>

#include "platform/qt_bridge.h"

namespace {

QPlainTextEdit* Box(QWidget* widget) { return static_cast<QPlainTextEdit*>(widget); }

// Number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// The longest start of a UTF-8 text with at most `characters` characters.
std::string FirstCharacters(const std::string& text, std::size_t characters) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) break;
  }
  return text.substr(0, i);
}

}  // namespace

TMemo::TMemo(TWinControl* parent) : TControl(parent, new QPlainTextEdit(parent->ClientWidget())) {
  QPlainTextEdit* box = Box(Widget());
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setContextMenuPolicy(Qt::DefaultContextMenu);
  box->setFocusPolicy(Qt::StrongFocus);
  box->setTabChangesFocus(true);
}

void TMemoLines::Clear() {
  lines_.clear();
  length_ = 0;
  Box(memo_->Widget())->clear();
}

void TMemoLines::Add(const std::string& line) {
  std::string kept = line;
  const std::size_t limit = memo_->max_length_;
  const std::size_t needed = (lines_.empty() ? 0 : 1) + CharacterCount(line);
  if (limit > 0 && length_ + needed > limit) {
    if (length_ + (lines_.empty() ? 0 : 1) >= limit) return;
    kept = FirstCharacters(line, limit - length_ - (lines_.empty() ? 0 : 1));
  }
  length_ += (lines_.empty() ? 0 : 1) + CharacterCount(kept);
  lines_.push_back(kept);
  Box(memo_->Widget())->appendPlainText(ToQString(kept));
}

std::string TMemoLines::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines_[i];
  }
  return text;
}
