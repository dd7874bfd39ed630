// A push button; the form's default button also takes Enter (see TForm).
#pragma once

#include <string>

#include "platform/control.h"

class TButton : public TControl {
 public:
  explicit TButton(TWinControl* parent);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // Makes this the default button of the form it stands on.
  void SetDefault(bool is_default);
  // Runs OnClick as a mouse click would.
  void Click();

  TNotifyEvent OnClick;
};
