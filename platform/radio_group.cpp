/*
 * Shows a column of radio buttons whose ids in an exclusive button group are the item indices. A
 * click by the user takes the same way as a call from code, through SetItemIndex, which first
 * brings the buttons in line and then compares the index with item_index_. That field still holds
 * the former item when a click arrives, though the button is already checked, and this difference
 * is what runs OnClick.
 */
#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QResizeEvent>

#include "platform/qt_bridge.h"

namespace {

// The frame with its buttons, laid out in one column, evenly spaced.
class GroupFrame : public QGroupBox {
 public:
  explicit GroupFrame(QWidget* parent) : QGroupBox(parent), buttons(this) { buttons.setExclusive(true); }

  void LayOut() {
    const auto items = buttons.buttons();
    if (items.isEmpty()) return;
    const QRect inner = contentsRect().adjusted(8, 2, -4, -4);
    // Whole pixels per row: a height of 100 for 3 items gives 33 each, with 1 pixel left below.
    const int row = inner.height() / int(items.size());
    for (int i = 0; i < items.size(); ++i)
      items[i]->setGeometry(inner.left(), inner.top() + i * row, inner.width(), row);
  }

  QButtonGroup buttons;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QGroupBox::resizeEvent(event);
    LayOut();
  }
};

GroupFrame* Frame(QWidget* widget) { return static_cast<GroupFrame*>(widget); }

}  // namespace

TRadioGroup::TRadioGroup(TWinControl* parent) : TControl(parent, new GroupFrame(parent->ClientWidget())) {
  Widget()->setFocusPolicy(Qt::NoFocus);
  QObject::connect(&Frame(Widget())->buttons, &QButtonGroup::idClicked, [this](int id) { SetItemIndex(id); });
}

void TRadioGroup::SetCaption(const std::string& caption) { Frame(Widget())->setTitle(ToQString(caption)); }

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  QButtonGroup& buttons = Frame(Widget())->buttons;
  // The loop runs over a copy of the list, since deleting a button also takes it out of the group.
  for (QAbstractButton* button : buttons.buttons()) delete button;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(ToQString(items[i]), Widget());
    button->setFocusPolicy(Qt::StrongFocus);
    buttons.addButton(button, int(i));
  }
  item_index_ = -1;
  Frame(Widget())->LayOut();
}

int TRadioGroup::ItemCount() const { return int(Frame(Widget())->buttons.buttons().size()); }

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= ItemCount()) index = -1;
  QButtonGroup& buttons = Frame(Widget())->buttons;
  if (index >= 0) {
    // Checking from code sends no idClicked, so this does not call back into SetItemIndex.
    buttons.button(index)->setChecked(true);
  } else if (QAbstractButton* checked = buttons.checkedButton()) {
    // An exclusive group keeps one button checked; let go of it for a moment.
    buttons.setExclusive(false);
    checked->setChecked(false);
    buttons.setExclusive(true);
  }
  if (index == item_index_) return;
  // Stored before the event, so that a handler reading ItemIndex sees the new item.
  item_index_ = index;
  if (index >= 0) DispatchEvent(OnClick, this);
}

void TRadioGroup::AppendTabChain(std::vector<QWidget*>& chain) const {
  for (QAbstractButton* button : Frame(Widget())->buttons.buttons()) chain.push_back(button);
}

QWidget* TRadioGroup::ItemWidget(int index) const { return Frame(Widget())->buttons.button(index); }
