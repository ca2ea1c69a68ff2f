#pragma once
// Catches the X errors one display's requests cause during a scope, instead of
// Xlib's default handler, which ends the process. Requests are flushed and
// answered (XSync) at both ends of the scope, so an error always lands in the
// scope that caused it. Errors of other displays go on to the handler that was
// installed before.
//
// Lock: a process-wide mutex guards the installed handler and the trapped
// display for the lifetime of one trap, since Xlib has one error handler per
// process.
#include <X11/Xlib.h>

#include <mutex>

namespace quarn::shell::global_shortcut {

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the server to answer every request so far; the first error
  // code seen since the scope began (0 when none), which is then cleared.
  int sync_and_take_error();

 private:
  std::unique_lock<std::mutex> lock_;
  Display* display_;
};

}  // namespace quarn::shell::global_shortcut
