#include "shell/global_shortcut/global_shortcut_service.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "shell/global_shortcut/texts.h"
#include "shell/global_shortcut/x_error_trap.h"

namespace quarn::shell::global_shortcut {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ModifierMapFree {
  void operator()(XModifierKeymap* map) const { XFreeModifiermap(map); }
};
using ModifierMapPtr = std::unique_ptr<XModifierKeymap, ModifierMapFree>;

// The modifier bit a key such as Num_Lock is mapped to on this server (0 when
// it is mapped to none).
unsigned modifier_mask_of(Display* display, XModifierKeymap* map, KeySym keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0 || !map) return 0;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == code) return 1u << modifier;
    }
  }
  return 0;
}

}  // namespace

// Lives on the event thread only.
class GlobalShortcutService::Grabs {
 public:
  explicit Grabs(PressSink& on_press) : on_press_(on_press) {}
  ~Grabs() {
    if (display_) remove_if([](const Grab&) { return true; });
  }

  int connection_fd() const { return display_ ? ConnectionNumber(display_.get()) : -1; }

  // "" once the display is open, else why it is not.
  std::string open() {
    if (display_) return {};
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return std::string(kNoDisplaySet);
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return cannot_open_display(name);
    Display* d = display.get();
    ModifierMapPtr map(XGetModifierMapping(d));
    control_mask_ = ControlMask;
    shift_mask_ = ShiftMask;
    alt_mask_ = modifier_mask_of(d, map.get(), XK_Alt_L);
    if (alt_mask_ == 0) alt_mask_ = Mod1Mask;
    super_mask_ = modifier_mask_of(d, map.get(), XK_Super_L);
    if (super_mask_ == 0) super_mask_ = Mod4Mask;
    const unsigned num_lock = modifier_mask_of(d, map.get(), XK_Num_Lock);
    const unsigned scroll_lock = modifier_mask_of(d, map.get(), XK_Scroll_Lock);
    // A grab matches one exact modifier state, so each shortcut is grabbed
    // once for every combination of the lock keys that may be on.
    lock_combinations_.clear();
    for (unsigned caps : {0u, static_cast<unsigned>(LockMask)}) {
      for (unsigned num : {0u, num_lock}) {
        for (unsigned scroll : {0u, scroll_lock}) {
          unsigned combination = caps | num | scroll;
          if (std::find(lock_combinations_.begin(), lock_combinations_.end(), combination) ==
              lock_combinations_.end())
            lock_combinations_.push_back(combination);
        }
      }
    }
    lock_bits_ = LockMask | num_lock | scroll_lock;
    // A held key then repeats as presses alone, without a release between,
    // so a repeat can be told from a second press.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    XSync(d, False);
    display_ = std::move(display);
    return {};
  }

  std::string add(const std::string& owner, const ShortcutRequest& request) {
    if (std::string error = open(); !error.empty()) return error;
    Display* d = display_.get();
    const KeyCode code = XKeysymToKeycode(d, request.accelerator.keysym);
    if (code == 0) return no_such_key(request.text);
    const unsigned mods = x_modifiers(request.accelerator.modifiers);
    for (const Grab& grab : grabs_) {
      if (grab.accelerator == request.accelerator || (grab.keycode == code && grab.mods == mods))
        return already_registered(request.text);
    }
    const Window root = DefaultRootWindow(d);
    XErrorTrap trap(d);
    for (unsigned locks : lock_combinations_) {
      XGrabKey(d, code, mods | locks, root, False, GrabModeAsync, GrabModeAsync);
    }
    if (int error = trap.sync_and_take_error(); error != 0) {
      // Give back the combinations we did get: the shortcut is all or nothing.
      for (unsigned locks : lock_combinations_) XUngrabKey(d, code, mods | locks, root);
      trap.sync_and_take_error();
      return error == BadAccess ? held_by_another_program(request.text)
                                : refused_by_display(request.text, error);
    }
    grabs_.push_back(Grab{owner, request.text, request.accelerator, code, mods, false});
    return {};
  }

  void remove(const Accelerator& accelerator) {
    remove_if([&](const Grab& grab) { return grab.accelerator == accelerator; });
  }
  void remove_all() {
    remove_if([](const Grab&) { return true; });
  }
  bool has(const Accelerator& accelerator) const {
    return std::any_of(grabs_.begin(), grabs_.end(),
                       [&](const Grab& grab) { return grab.accelerator == accelerator; });
  }

  void handle_pending_events() {
    if (!display_) return;
    Display* d = display_.get();
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
      } else if (event.type == KeyPress || event.type == KeyRelease) {
        handle_key(event.xkey);
      }
    }
  }

 private:
  struct Grab {
    std::string owner;
    std::string text;
    Accelerator accelerator;
    KeyCode keycode;
    unsigned mods;  // X modifier bits, without the lock keys
    bool held;
  };

  unsigned x_modifiers(unsigned modifiers) const {
    unsigned mask = 0;
    if (modifiers & kControl) mask |= control_mask_;
    if (modifiers & kShift) mask |= shift_mask_;
    if (modifiers & kAlt) mask |= alt_mask_;
    if (modifiers & kSuper) mask |= super_mask_;
    return mask;
  }

  void handle_key(const XKeyEvent& key) {
    const bool press = key.type == KeyPress;
    const unsigned state = key.state & ~lock_bits_;
    for (Grab& grab : grabs_) {
      if (grab.keycode != key.keycode) continue;
      if (press) {
        // The grab fired on its exact modifiers; a repeat of a held key is not a new press.
        if (state != grab.mods || grab.held) continue;
        grab.held = true;
        on_press_(ShortcutPress{grab.owner, grab.text, KeyState::pressed});
        return;
      }
      // The release is reported whatever modifiers are let go first.
      if (!grab.held) continue;
      grab.held = false;
      on_press_(ShortcutPress{grab.owner, grab.text, KeyState::released});
      return;
    }
  }

  template <typename Predicate>
  void remove_if(Predicate predicate) {
    if (!display_) return;
    Display* d = display_.get();
    const Window root = DefaultRootWindow(d);
    XErrorTrap trap(d);
    for (const Grab& grab : grabs_) {
      if (!predicate(grab)) continue;
      for (unsigned locks : lock_combinations_) XUngrabKey(d, grab.keycode, grab.mods | locks, root);
    }
    trap.sync_and_take_error();
    grabs_.erase(std::remove_if(grabs_.begin(), grabs_.end(), predicate), grabs_.end());
  }

  PressSink& on_press_;
  DisplayPtr display_;
  std::vector<Grab> grabs_;
  std::vector<unsigned> lock_combinations_;
  unsigned lock_bits_ = 0;
  unsigned control_mask_ = ControlMask, shift_mask_ = ShiftMask, alt_mask_ = Mod1Mask,
           super_mask_ = Mod4Mask;
};

GlobalShortcutService::GlobalShortcutService(PressSink on_press) : on_press_(std::move(on_press)) {
  // Xlib from 1.8 on does this by itself when loaded; older ones need it
  // before the first connection of any thread.
  XInitThreads();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "global shortcuts: pipe");
  wake_read_.reset(fds[0]);
  wake_write_.reset(fds[1]);
}

GlobalShortcutService::~GlobalShortcutService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const char byte = 0;
  [[maybe_unused]] auto written = ::write(wake_write_.get(), &byte, 1);
  if (thread_.joinable()) thread_.join();
}

void GlobalShortcutService::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  // The pipe is non-blocking: when it is full a wake-up is already pending.
  const char byte = 0;
  [[maybe_unused]] auto written = ::write(wake_write_.get(), &byte, 1);
}

void GlobalShortcutService::run() {
  Grabs grabs(on_press_);
  for (;;) {
    std::vector<Job> jobs;
    bool stopping = false;
    {
      std::lock_guard lock(mutex_);
      jobs.swap(jobs_);
      stopping = stopping_;
    }
    // Jobs taken with the stop still run, so every caller gets its answer.
    for (auto& job : jobs) job(grabs);
    // Requests of the jobs may have read events into Xlib's queue already.
    grabs.handle_pending_events();
    if (stopping) return;

    pollfd fds[2] = {{wake_read_.get(), POLLIN, 0}, {grabs.connection_fd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (::poll(fds, count, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      char buffer[64];
      while (::read(wake_read_.get(), buffer, sizeof buffer) > 0) {
      }
    }
  }
}

void GlobalShortcutService::register_shortcuts(std::string owner_label,
                                               std::vector<ShortcutRequest> shortcuts,
                                               std::function<void(std::string)> done) {
  post([owner = std::move(owner_label), shortcuts = std::move(shortcuts),
        done = std::move(done)](Grabs& grabs) {
    for (const auto& request : shortcuts) {
      if (std::string error = grabs.add(owner, request); !error.empty()) return done(error);
    }
    done({});
  });
}

void GlobalShortcutService::unregister(std::vector<Accelerator> shortcuts, std::function<void()> done) {
  post([shortcuts = std::move(shortcuts), done = std::move(done)](Grabs& grabs) {
    for (const auto& accelerator : shortcuts) grabs.remove(accelerator);
    done();
  });
}

void GlobalShortcutService::unregister_all(std::function<void()> done) {
  post([done = std::move(done)](Grabs& grabs) {
    grabs.remove_all();
    done();
  });
}

void GlobalShortcutService::is_registered(Accelerator shortcut, std::function<void(bool)> done) {
  post([shortcut, done = std::move(done)](Grabs& grabs) { done(grabs.has(shortcut)); });
}

}  // namespace quarn::shell::global_shortcut
