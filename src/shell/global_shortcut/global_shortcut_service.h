#pragma once
// OS-global shortcuts on X11: passive key grabs on the root window, held on
// the service's own X connection and answered by its own event thread, so a
// shortcut fires whichever program has the focus.
//
// Every X request runs on that thread; callers hand it jobs and get their
// answer from it, so nothing waits on the caller's thread. The display is
// opened on first use and again on a later registration when it could not
// be opened before.
//
// Lock: mutex_ guards jobs_ and stopping_ only; the grabs and the display
// belong to the event thread alone.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/global_shortcut/accelerator.h"
#include "shell/window_host/unique_fd.h"

namespace quarn::shell::global_shortcut {

enum class KeyState { pressed, released };

struct ShortcutPress {
  std::string owner_label;  // the window that registered it
  std::string shortcut;     // the text it was registered with
  KeyState state;
};

// Called on the service's thread; must not block.
using PressSink = std::function<void(const ShortcutPress&)>;

struct ShortcutRequest {
  std::string text;
  Accelerator accelerator;
};

class GlobalShortcutService {
 public:
  explicit GlobalShortcutService(PressSink on_press);
  ~GlobalShortcutService();
  GlobalShortcutService(const GlobalShortcutService&) = delete;
  GlobalShortcutService& operator=(const GlobalShortcutService&) = delete;

  // Registers in the given order and stops at the first refusal: those before
  // it stay registered, those after it are not tried. done gets "" on success
  // or the refusal's sentence.
  void register_shortcuts(std::string owner_label, std::vector<ShortcutRequest> shortcuts,
                          std::function<void(std::string error)> done);
  // Shortcuts that are not registered are passed over.
  void unregister(std::vector<Accelerator> shortcuts, std::function<void()> done);
  void unregister_all(std::function<void()> done);
  void is_registered(Accelerator shortcut, std::function<void(bool)> done);

 private:
  class Grabs;  // the event thread's own state: display and grabs
  using Job = std::function<void(Grabs&)>;
  void post(Job job);
  void run();

  PressSink on_press_;
  window_host::UniqueFd wake_read_;   // the event thread polls it with the X socket
  window_host::UniqueFd wake_write_;
  std::mutex mutex_;
  std::vector<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // started by the first job
};

}  // namespace quarn::shell::global_shortcut
