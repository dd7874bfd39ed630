/*
 * Links each component into its owner's list and unlinks it on destruction, whichever of the two
 * goes first.
 */
#include "platform/component.h"

#include <algorithm>
#include <exception>

#include "platform/message_box.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->owned_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  // Tested afresh each pass, because a destructor run here may delete siblings, which then leave
  // the list themselves.
  while (!owned_.empty()) {
    TComponent* last = owned_.back();
    owned_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
}

void DispatchEvent(const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
