#pragma once
// The windows of the desktop shell: Chromium app windows driven over the
// DevTools channel. Every operation blocks until Chromium answers (10 s at
// most) and is meant to be called from the main thread; destroyed windows are
// reported from the DevTools reader thread.
//
// Lock: mutex_ guards windows_, closed_labels_, reporting_, initial_target_id_,
// awaiting_first_page_,
// destroyed_handlers_, drop_poster_ and drop_handler_. It is never held across
// a DevTools call or while a destroyed or drop handler runs.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/event_hub.h"
#include "shell/window_host/chromium_process.h"
#include "shell/window_host/devtools_client.h"
#include "shell/window_host/file_drop.h"
#include "shell/window_host/monitors.h"
#include "shell/window_host/page_identity.h"
#include "shell/window_registry.h"

namespace quarn::shell::window_host {

// Sent to every window when a window is gone, payload {"label": label}.
inline constexpr std::string_view kWindowDestroyedEvent = "quarn://window-destroyed";

struct WindowHostOptions {
  std::string chromium_path = "/usr/bin/chromium";
  std::filesystem::path profile_dir;
  std::string base_url = "http://localhost:17891/";
  std::optional<std::uint16_t> devtools_port;  // test mode only
  std::vector<std::string> extra_args;
  // With a first page given to start(): lets that page be answered. Called
  // once its window's scripts are in place; until then the bridge holds it.
  std::function<void()> open_first_page;
};

struct WindowSpec {
  std::string label, url, title;
  std::optional<int> x, y;
  int width = 800, height = 600;
  bool decorations = true, fullscreen = false, visible = true, focus = true;
};

struct WindowBounds {
  int x = 0, y = 0, width = 0, height = 0;
  std::string state;  // "normal", "minimized", "maximized" or "fullscreen"
};

// ^[a-zA-Z0-9_:/-]{1,64}$
bool is_valid_window_label(std::string_view label);

class WindowHost {
 public:
  WindowHost(WindowHostOptions options, WindowRegistry& registry, EventHub& events);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Launches Chromium and waits for its first window; throws std::runtime_error
  // with a clear message when it cannot start. With a first page (and
  // open_first_page set), Chromium starts loading it at once, and the window
  // `main` made for that page adopts the load instead of navigating again.
  void start(std::string_view first_page = {});
  bool running() const;

  // Fails with "a window with label `x` already exists", or when the page is
  // not one of the bridge's.
  void create(const WindowSpec& wanted);
  bool exists(std::string_view label);
  void show(std::string_view label);
  void set_focus(std::string_view label);
  void set_fullscreen(std::string_view label, bool fullscreen);
  void close(std::string_view label);
  void set_position(std::string_view label, int x, int y);
  void set_size(std::string_view label, int width, int height);
  bool is_visible(std::string_view label);
  bool is_fullscreen(std::string_view label);
  WindowBounds bounds(std::string_view label);
  std::vector<std::string> labels();

  std::vector<MonitorInfo> available_monitors();
  std::optional<MonitorInfo> primary_monitor();
  std::optional<MonitorInfo> current_monitor(std::string_view label);

  // Evaluates a script in the window's top document (awaiting a promise) and
  // answers its value; throws with the page's exception text.
  Json evaluate(std::string_view label, std::string_view expression);

  // Called from the DevTools reader thread after the window's secret was
  // revoked and the destroyed event was sent.
  void on_destroyed(std::function<void(const std::string& label)> handler);

  // Files a user dropped on a window showing a bridge page. The paths are
  // read from Chromium by work handed to `post` (the reader thread cannot
  // make DevTools calls), and `handler` runs there too. A later call
  // replaces both.
  void on_file_drop(WorkPoster post, FileDropHandler handler);

  pid_t browser_pid() const;

 private:
  struct Window {
    std::string target_id;
    std::string session_id;
    int window_id = 0;
  };

  Window find(std::string_view label);
  // Runs one DevTools command for a window; a failure caused by the window
  // going away reads "window was closed".
  Json window_call(std::string_view label, const Window& window, std::string_view method,
                   const Json& params, bool to_session);
  // Commands for the window's session sent as one batch; failures as window_call's.
  // The answers, one per command, in order.
  std::vector<Json> window_batch(std::string_view label, const Window& window,
                                 const std::vector<DevToolsClient::Command>& commands);
  [[noreturn]] void rethrow_window_failure(std::string_view label, const Window& window, const DevToolsError& e);
  void set_state(std::string_view label, const Window& window, std::string_view state);
  void set_rect(std::string_view label, const Window& window, const Json& rect);
  // The commands that install the scripts every new document of the window
  // runs: its identity in the page's own world, the file-drop watcher in a
  // world of its own.
  std::vector<DevToolsClient::Command> page_script_commands(std::string_view label, std::string_view secret);
  // A drop the watcher reported on the reader thread; reading it is posted.
  void file_dropped(const std::string& session_id, const DropReport& report);
  void handle_event(const std::string& method, const Json& params, const std::string& session_id);
  void handle_exit();
  // Forgets the window whose target matches (once), revokes its secret and
  // reports it. Safe from any thread.
  void destroyed(const std::string& target_id);
  std::string take_initial_target();
  // A new app window (no tab strip or address bar); "" when Chromium would not make one.
  std::string open_app_target();

  WindowHostOptions options_;
  ChromiumLaunch launch_;
  BridgeAddress bridge_;
  WindowRegistry& registry_;
  EventHub& events_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Window, std::less<>> windows_;
  std::set<std::string, std::less<>> closed_labels_;
  std::set<std::string> reporting_;  // targets whose going is still being reported
  std::string initial_target_id_;
  // While start() waits for the --app window: the first page target reported becomes
  // initial_target_id_.
  bool awaiting_first_page_ = false;
  // The address Chromium was launched on, for the first window; empty when
  // it was launched on a blank page.
  std::string first_page_url_;
  std::vector<std::function<void(const std::string&)>> destroyed_handlers_;
  WorkPoster drop_poster_;
  FileDropHandler drop_handler_;

  std::unique_ptr<ChromiumProcess> process_;
  std::unique_ptr<DevToolsClient> client_;
};

}  // namespace quarn::shell::window_host
