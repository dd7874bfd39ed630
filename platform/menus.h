// Context menus: a popup menu holds its items in the order they are created.
#pragma once

#include <string>

#include "platform/component.h"

class QMenu;
class TPopupMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TPopupMenu* menu);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // Runs OnClick as choosing the item would.
  void Click();

  TNotifyEvent OnClick;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  int ItemCount() const;
  TMenuItem* Item(int index) const;
  // Opens the menu at a screen position and returns when it closes.
  void Popup(int screen_x, int screen_y);
  QMenu* Menu() const { return menu_; }

 private:
  friend class TMenuItem;
  QMenu* menu_;
  std::vector<TMenuItem*> items_;
};
