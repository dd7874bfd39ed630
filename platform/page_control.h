// A tab control with its pages.
#pragma once

#include <string>

#include "platform/control.h"

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  // The page is added as the last tab of its page control.
  explicit TTabSheet(TPageControl* page_control);
  void SetCaption(const std::string& caption);
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TWinControl* parent);

  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
  void AppendTabChain(std::vector<QWidget*>& chain) const override;
};
