// A progress bar that shows every new position at once, even while a run
// holds the window's thread.
#pragma once

#include "platform/control.h"

class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TWinControl* parent);

  void SetMin(int min);
  int Max() const;
  void SetMax(int max);
  int Position() const;
  void SetPosition(int position);
};
