#include "platform/edit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "platform/qt_bridge.h"

namespace {

// The undo memory of a field, as a desktop edit control keeps it: the text
// before the last editing action. Consecutive typing at the caret, or
// consecutive deleting, is one action; anything else starts a new one.
class UndoMemory {
 public:
  bool CanUndo() const { return can_undo_; }
  const QString& Before() const { return before_; }
  void Forget() {
    can_undo_ = false;
    last_ = Action::None;
  }
  // The next change starts a new action (the focus left, or an undo ran).
  void Break() { last_ = Action::None; }
  // An undo swaps the two texts, so the next undo brings the action back.
  void Swapped(const QString& replaced) {
    before_ = replaced;
    last_ = Action::None;
  }

  // Records a change the user made from old_text to new_text.
  void Record(const QString& old_text, const QString& new_text) {
    const qsizetype shorter = std::min(old_text.size(), new_text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old_text[prefix] == new_text[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           old_text[old_text.size() - 1 - suffix] == new_text[new_text.size() - 1 - suffix])
      ++suffix;
    const qsizetype removed = old_text.size() - prefix - suffix;
    const qsizetype inserted = new_text.size() - prefix - suffix;

    Action action = Action::Replacing;
    bool continues = false;
    if (removed == 0 && inserted > 0) {
      action = Action::Typing;
      continues = last_ == Action::Typing && prefix == caret_;
      caret_ = prefix + inserted;
    } else if (inserted == 0 && removed > 0) {
      action = Action::Deleting;
      // Backspace ends where the last deletion began; Delete starts there.
      continues = last_ == Action::Deleting && (prefix + removed == caret_ || prefix == caret_);
      caret_ = prefix;
    } else {
      caret_ = prefix + inserted;
    }
    if (!continues) before_ = old_text;
    can_undo_ = true;
    // Typing on after a replaced selection continues that action.
    last_ = action == Action::Replacing ? Action::Typing : action;
  }

 private:
  enum class Action { None, Typing, Deleting, Replacing };
  QString before_;
  bool can_undo_ = false;
  Action last_ = Action::None;
  qsizetype caret_ = -1;
};

class EditField : public QLineEdit {
 public:
  EditField(QWidget* parent, TEdit* edit) : QLineEdit(parent), edit_(edit) {
    connect(this, &QLineEdit::textEdited, [this](const QString& now) {
      undo_.Record(shown_, now);
      shown_ = now;
    });
  }

  void SetTextFromCode(const QString& text) {
    setText(text);
    shown_ = text;
    undo_.Forget();
  }

  void Undo() {
    if (!undo_.CanUndo()) return;
    const QString replaced = text();
    setText(undo_.Before());
    shown_ = text();
    undo_.Swapped(replaced);
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    undo_.Break();
    // Only a move to another control is an exit; the window losing the
    // focus (another application, a message box, a menu) is not.
    const auto reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      DispatchEvent(edit_->OnExit, edit_);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Undo)) {
      Undo();
      return;
    }
    if (event->matches(QKeySequence::Redo)) return;
    QLineEdit::keyPressEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    // The desktop's own field menu, its Undo working on our memory.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
      if (action->shortcut() == QKeySequence(QKeySequence::Redo)) {
        menu->removeAction(action);
      } else if (action->shortcut() == QKeySequence(QKeySequence::Undo)) {
        action->disconnect();
        action->setEnabled(undo_.CanUndo() && !isReadOnly());
        connect(action, &QAction::triggered, this, [this] { Undo(); });
      }
    }
    menu->exec(event->globalPos());
    delete menu;
  }

 private:
  TEdit* edit_;
  UndoMemory undo_;
  QString shown_;  // the text as last seen, to tell what a user edit changed
};

EditField* Field(QWidget* widget) { return static_cast<EditField*>(widget); }

}  // namespace

TEdit::TEdit(TWinControl* parent) : TControl(parent, new EditField(parent->ClientWidget(), this)) {
  Widget()->setFocusPolicy(Qt::StrongFocus);
}

std::string TEdit::Text() const { return FromQString(Field(Widget())->text()); }
void TEdit::SetText(const std::string& text) { Field(Widget())->SetTextFromCode(ToQString(text)); }
void TEdit::Undo() { Field(Widget())->Undo(); }

void TEdit::SetColor(TColor color) {
  color_ = color;
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  palette.setColor(QPalette::Disabled, QPalette::Base, ToQColor(color));
  Widget()->setPalette(palette);
}
