// A text label; with AutoSize it takes the size of its text.
#pragma once

#include <string>

#include "platform/control.h"

class TLabel : public TControl {
 public:
  explicit TLabel(TWinControl* parent);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetAutoSize(bool auto_size);
  void SetFont(const TFont& font) override;

 private:
  void FitToText();
  bool auto_size_ = false;
};
