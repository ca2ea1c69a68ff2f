#pragma once
// The process-wide application handle slot, filled by the setup hook and read
// by host code that emits app events to the windows (the LAN clicker).
//
// Lock order: the clicker server's state lock may be held when APP_HANDLE's
// mutex is taken; nothing takes any lock while holding APP_HANDLE's mutex.
#include <memory>
#include <mutex>
#include <string_view>

#include "shell/event_hub.h"

namespace quarn::app {

// What host code may do with the running shell.
class AppHandle {
 public:
  explicit AppHandle(shell::EventHub& events) : events_(&events) {}
  // Posts the event to every window; never waits for a window.
  void emit(std::string_view event, const shell::Json& payload) const {
    events_->emit(event, payload, "");
  }

 private:
  shell::EventHub* events_;
};

class AppHandleSlot {
 public:
  void store(std::shared_ptr<const AppHandle> handle) {
    std::shared_ptr<const AppHandle> old;
    {
      std::lock_guard lock(mutex_);
      old = std::exchange(handle_, std::move(handle));
    }
    // The older handle is released outside the lock.
  }
  std::shared_ptr<const AppHandle> get() const {
    std::lock_guard lock(mutex_);
    return handle_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const AppHandle> handle_;
};

// Empty until the setup hook runs.
extern AppHandleSlot APP_HANDLE;

}  // namespace quarn::app
