/*
 * Wraps a QTabWidget whose pages are the child controls of the page control. Pages are matched to
 * tabs by their Qt widget, not by a stored index, and the casts rely on every child being a
 * TTabSheet.
 */
#include "platform/page_control.h"

#include <QTabBar>
#include <QTabWidget>

#include "platform/qt_bridge.h"

namespace {
QTabWidget* Tabs(QWidget* widget) { return static_cast<QTabWidget*>(widget); }
}  // namespace

TPageControl::TPageControl(TWinControl* parent)
    : TWinControl(parent, new QTabWidget(parent->ClientWidget())) {
  // Focus given to the tab control goes on to its tabs.
  Widget()->setFocusPolicy(Qt::TabFocus);
}

TTabSheet* TPageControl::ActivePage() const {
  QWidget* current = Tabs(Widget())->currentWidget();
  for (TControl* page : Controls())
    if (page->Widget() == current) return static_cast<TTabSheet*>(page);
  // Reached when there are no tabs: currentWidget is then null and matches no page.
  return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) { Tabs(Widget())->setCurrentWidget(page->Widget()); }

void TPageControl::AppendTabChain(std::vector<QWidget*>& chain) const {
  // The tab control itself comes ahead of whatever its pages add.
  chain.push_back(Widget());
  // Pages not shown are passed over by the focus chain itself.
  for (TControl* page : Controls()) static_cast<const TWinControl*>(page)->AppendTabChain(chain);
}

TTabSheet::TTabSheet(TPageControl* page_control) : TWinControl(page_control, new QWidget) {
  Widget()->setFocusPolicy(Qt::NoFocus);
  // The page's widget is made without a parent; addTab hands it to the QTabWidget, where indexOf
  // can then find it for SetCaption.
  Tabs(page_control->Widget())->addTab(Widget(), QString());
}

void TTabSheet::SetCaption(const std::string& caption) {
  auto* tabs = Tabs(static_cast<TPageControl*>(Parent())->Widget());
  tabs->setTabText(tabs->indexOf(Widget()), ToQString(caption));
}
