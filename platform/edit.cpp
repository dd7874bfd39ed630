#include "platform/edit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <optional>

#include "platform/qt_bridge.h"

namespace {

// What a user's edit did, as known from the event that made it: typing a
// character, deleting with Backspace or Delete, or anything else (paste,
// cut, drop, a menu command).
enum class EditKind { Typing, Deleting, Other };

EditKind KindOf(const QEvent* event) {
  if (event->type() == QEvent::InputMethod)
    return static_cast<const QInputMethodEvent*>(event)->commitString().isEmpty() ? EditKind::Other
                                                                                  : EditKind::Typing;
  if (event->type() != QEvent::KeyPress) return EditKind::Other;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return EditKind::Deleting;
  const QString text = key->text();
  const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  return !command && !text.isEmpty() && text[0].isPrint() ? EditKind::Typing : EditKind::Other;
}

// The undo memory of a field, as a desktop edit control keeps it: the text
// before the last editing action. Typing on at the caret, or deleting on at
// the caret, continues an action, also one that began by replacing or
// deleting a selection; anything else starts a new one.
class UndoMemory {
 public:
  // The field as an edit found it.
  struct Before {
    EditKind kind;
    QString text;
    bool had_selection;
    int caret;
  };

  bool CanUndo() const { return can_undo_; }
  const QString& Text() const { return before_; }
  void Forget() {
    can_undo_ = false;
    last_ = EditKind::Other;
  }
  // The next change starts a new action (the focus left, or an undo ran).
  void Break() { last_ = EditKind::Other; }
  // An undo swaps the two texts, so the next undo brings the action back.
  void Swapped(const QString& replaced) {
    before_ = replaced;
    last_ = EditKind::Other;
  }

  // Records an edit that left the caret at caret_after.
  void Record(const Before& edit, int caret_after) {
    const bool continues =
        edit.kind != EditKind::Other && edit.kind == last_ && !edit.had_selection && edit.caret == caret_;
    if (!continues) before_ = edit.text;
    can_undo_ = true;
    last_ = edit.kind;
    caret_ = caret_after;
  }

 private:
  QString before_;
  bool can_undo_ = false;
  EditKind last_ = EditKind::Other;
  int caret_ = -1;
};

class EditField : public QLineEdit {
 public:
  EditField(QWidget* parent, TEdit* edit) : QLineEdit(parent), edit_(edit) {
    // One event makes one edit, even when the field reports it in steps (a
    // drop that moves text removes it, then inserts it). Every user edit
    // comes through an event of the field: keys, the mouse, drops, its menu.
    connect(this, &QLineEdit::textEdited, [this] {
      if (!in_event_ || in_event_->recorded) return;
      undo_.Record(in_event_->before, cursorPosition());
      in_event_->recorded = true;
    });
  }

  void SetTextFromCode(const QString& text) {
    setText(text);
    undo_.Forget();
  }

  void Undo() {
    if (!undo_.CanUndo()) return;
    const QString replaced = text();
    setText(undo_.Text());
    undo_.Swapped(replaced);
  }

 protected:
  // The field as it stood before an event tells what an edit in it did.
  bool event(QEvent* event) override {
    if (in_event_) return QLineEdit::event(event);
    in_event_ = EventEdit{{KindOf(event), text(), hasSelectedText(), cursorPosition()}};
    const bool handled = QLineEdit::event(event);
    in_event_.reset();
    return handled;
  }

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
  struct EventEdit {
    UndoMemory::Before before;
    bool recorded = false;
  };
  std::optional<EventEdit> in_event_;  // while the field handles an event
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
