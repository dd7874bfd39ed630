#include "platform/memo.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/qt_bridge.h"

namespace {

// The text box; it takes the memo's lines in one piece when it shows them.
class MemoBox : public QPlainTextEdit {
 public:
  explicit MemoBox(QWidget* parent) : QPlainTextEdit(parent) {}

  // Marks the text as changed; it is taken over when the event loop runs,
  // unless a repaint comes first.
  void Changed(const TMemoLines* lines) {
    lines_ = lines;
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { TakeOver(); }, Qt::QueuedConnection);
  }

  // Replaces the document's text in place, which leaves the frame and the
  // scroll bar alone unless the text's height changes what they show.
  void TakeOver() {
    if (!pending_) return;
    pending_ = false;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(ToQString(lines_->Text()));
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
  }

 private:
  const TMemoLines* lines_ = nullptr;
  bool pending_ = false;
};

MemoBox* Box(QWidget* widget) { return static_cast<MemoBox*>(widget); }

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

TMemo::TMemo(TWinControl* parent) : TControl(parent, new MemoBox(parent->ClientWidget())) {
  MemoBox* box = Box(Widget());
  box->setReadOnly(true);
  box->setUndoRedoEnabled(false);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setContextMenuPolicy(Qt::DefaultContextMenu);
  box->setFocusPolicy(Qt::StrongFocus);
  box->setTabChangesFocus(true);
}

// Paints the text at once; Qt paints the frame and the scroll bar with it
// when they changed. A box nobody can see takes its text over when the event
// loop runs.
void TMemo::Refresh() {
  MemoBox* box = Box(Widget());
  if (!box->isVisible()) return;
  box->TakeOver();
  box->viewport()->repaint();
}

void TMemo::LinesChanged() { Box(Widget())->Changed(&Lines); }

void TMemoLines::Clear() {
  lines_.clear();
  length_ = 0;
  memo_->LinesChanged();
}

void TMemoLines::Add(const std::string& line) {
  const std::size_t limit = memo_->max_length_;
  const std::size_t start = length_ + (lines_.empty() ? 0 : 1);  // after the line break
  std::string kept = line;
  if (limit > 0 && start + CharacterCount(line) > limit) {
    if (start >= limit) return;
    kept = FirstCharacters(line, limit - start);
  }
  length_ = start + CharacterCount(kept);
  lines_.push_back(kept);
  memo_->LinesChanged();
}

std::string TMemoLines::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines_[i];
  }
  return text;
}
