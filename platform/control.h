// Visible controls. A control lives on a parent (the form, a tab page, ...)
// which also owns it; places are relative to the parent's client area.
#pragma once

#include <vector>

#include "platform/colors.h"
#include "platform/component.h"
#include "platform/fonts.h"

class QWidget;
class TWinControl;

class TControl : public TComponent {
 public:
  ~TControl() override;

  void SetName(const std::string& name) override;
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  virtual void SetFont(const TFont& font);
  // Repaints the control at once, without returning to the message loop.
  virtual void Refresh();
  bool Focused() const;
  void SetFocus();
  // Position in the tab order among the controls of the same parent.
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }
  TWinControl* Parent() const { return parent_; }

  // The Qt widget that shows this control (for platform code and tests).
  QWidget* Widget() const { return widget_; }
  // Appends the widgets that take the focus by Tab, in tab order.
  virtual void AppendTabChain(std::vector<QWidget*>& chain) const;

 protected:
  TControl(TWinControl* parent, QWidget* widget);

 private:
  friend class TWinControl;
  QWidget* widget_;
  TWinControl* parent_;
  int tab_order_ = 0;
};

// A control that holds other controls.
class TWinControl : public TControl {
 public:
  ~TWinControl() override;
  const std::vector<TControl*>& Controls() const { return controls_; }
  // Where child controls are placed.
  virtual QWidget* ClientWidget() const { return Widget(); }
  void AppendTabChain(std::vector<QWidget*>& chain) const override;

 protected:
  TWinControl(TWinControl* parent, QWidget* widget);
  // Appends the children's chains in their tab order.
  void AppendChildrenTabChain(std::vector<QWidget*>& chain) const;

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};
