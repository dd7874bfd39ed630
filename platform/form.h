// A top-level window. Enter anywhere in it clicks the focused button, or else
// the default button, and leaves the focus where it is.
#pragma once

#include <string>

#include "platform/control.h"

class TButton;

class TForm : public TWinControl {
 public:
  TForm();

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetColor(TColor color);
  // Places the window on the screen by its outer frame: (left, top) is the
  // frame's corner; width and height include a 4-pixel border and a
  // 19-pixel caption bar, as on the desktop the layout was drawn for.
  void SetWindowBounds(int left, int top, int width, int height);
  // Shows the window, with the focus chain built from the tab orders.
  void Show();

  TButton* DefaultButton() const { return default_button_; }

 private:
  friend class TButton;
  TButton* default_button_ = nullptr;
};
