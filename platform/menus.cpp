/*
 * Pairs each menu item with its QAction by position: creating an item appends to both the QMenu
 * and items_, and the caption methods look up the item's index in items_ to reach its action. A
 * change to the order or number of entries must keep both lists in step.
 */
#include "platform/menus.h"

#include <QAction>
#include <QMenu>

#include "platform/qt_bridge.h"

namespace {
// The item's action is the one at the item's place in the menu.
QAction* ActionOf(QMenu* menu, int index) { return menu->actions().at(index); }
}  // namespace

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), menu_(new QMenu) {}

// The QMenu has no Qt parent, so it is freed here, and its actions go with it.
TPopupMenu::~TPopupMenu() { delete menu_; }

int TPopupMenu::ItemCount() const { return int(items_.size()); }
TMenuItem* TPopupMenu::Item(int index) const { return items_.at(index); }
void TPopupMenu::Popup(int screen_x, int screen_y) { menu_->exec(QPoint(screen_x, screen_y)); }

TMenuItem::TMenuItem(TPopupMenu* menu) : TComponent(menu) {
  QAction* action = menu->menu_->addAction(QString());
  menu->items_.push_back(this);
  QObject::connect(action, &QAction::triggered, [this] { DispatchEvent(OnClick, this); });
}

void TMenuItem::SetCaption(const std::string& caption) {
  auto* menu = static_cast<TPopupMenu*>(Owner());
  // The search ends because the constructor put this item in items_.
  int index = 0;
  while (menu->Item(index) != this) ++index;
  ActionOf(menu->Menu(), index)->setText(ToQString(caption));
}

std::string TMenuItem::Caption() const {
  auto* menu = static_cast<TPopupMenu*>(Owner());
  int index = 0;
  while (menu->Item(index) != this) ++index;
  return FromQString(ActionOf(menu->Menu(), index)->text());
}

void TMenuItem::Click() { DispatchEvent(OnClick, this); }
