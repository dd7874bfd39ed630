// The base of every component: ownership and the event type of the handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler; the sender is passed and may be ignored.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A component is destroyed with its owner: the owner destroys what it owns in
// the reverse order of creation, then itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // The name also becomes the Qt object name, so tests can find the widget.
  virtual void SetName(const std::string& name) { name_ = name; }

 protected:
  // Destroys what this component owns, last created first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> owned_;
  std::string name_;
};

// Runs an event handler as the window's message loop does: an exception that
// escapes the handler is shown in the error box and goes no further.
void DispatchEvent(const TNotifyEvent& handler, TObject* sender);
