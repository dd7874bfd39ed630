// A one-line text field with a one-step undo and an exit event.
#pragma once

#include <string>

#include "platform/control.h"

class TEdit : public TControl {
 public:
  explicit TEdit(TWinControl* parent);

  std::string Text() const;
  // Setting the text from code leaves nothing to undo.
  void SetText(const std::string& text);
  void SetColor(TColor color);
  TColor Color() const { return color_; }
  // Takes back the user's last editing action; a second Undo in a row brings
  // it back again; with nothing to undo the text stays as it is.
  void Undo();

  // Runs when the focus moves from this field to another control of the window.
  TNotifyEvent OnExit;

 private:
  TColor color_ = clWhite;
};
