// A framed group of radio buttons. ItemIndex is -1 when no item is selected.
// OnClick runs when a different item becomes selected, by the user or from
// code; choosing the selected item again, or selecting no item, runs nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/control.h"

class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TWinControl* parent);

  void SetCaption(const std::string& caption);
  void SetItems(const std::vector<std::string>& items);
  int ItemCount() const;
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  void AppendTabChain(std::vector<QWidget*>& chain) const override;
  // The button of an item, for tests that click it.
  QWidget* ItemWidget(int index) const;

  TNotifyEvent OnClick;

 private:
  int item_index_ = -1;
};
