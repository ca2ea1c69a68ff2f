#include "shell/global_shortcut/x_error_trap.h"

namespace quarn::shell::global_shortcut {
namespace {

std::mutex trap_mutex;
// Both are touched only while trap_mutex is held or from inside the handler,
// which Xlib calls during that same scope's requests.
Display* trapped_display = nullptr;
int trapped_error = 0;
XErrorHandler previous_handler = nullptr;

int trap_handler(Display* display, XErrorEvent* event) {
  if (display == trapped_display) {
    if (trapped_error == 0) trapped_error = event->error_code;
    return 0;
  }
  return previous_handler ? previous_handler(display, event) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : lock_(trap_mutex), display_(display) {
  XSync(display_, False);  // earlier errors belong to nobody here
  trapped_display = display_;
  trapped_error = 0;
  previous_handler = XSetErrorHandler(trap_handler);
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_handler);
  previous_handler = nullptr;
  trapped_display = nullptr;
  trapped_error = 0;
}

int XErrorTrap::sync_and_take_error() {
  XSync(display_, False);
  int code = trapped_error;
  trapped_error = 0;
  return code;
}

}  // namespace quarn::shell::global_shortcut
