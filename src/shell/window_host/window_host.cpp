#include "shell/window_host/window_host.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "shell/shell.h"

namespace quarn::shell::window_host {
namespace {

// Texts in Chromium's answers that mean the target is already gone, for the
// moment between its going and the event that reports it.
bool names_a_missing_target(std::string_view message) {
  for (std::string_view text : {"No target with given id", "Session with given id not found",
                                "No web contents", "Browser window not found", "No frame for given id"})
    if (message.find(text) != std::string_view::npos) return true;
  return false;
}

std::runtime_error error_text(std::string_view text) { return std::runtime_error(std::string(text)); }

}  // namespace

bool is_valid_window_label(std::string_view label) {
  if (label.empty() || label.size() > 64) return false;
  for (char c : label) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == ':' || c == '/' || c == '-';
    if (!ok) return false;
  }
  return true;
}

WindowHost::WindowHost(WindowHostOptions options, WindowRegistry& registry, EventHub& events)
    : options_(std::move(options)),
      bridge_(parse_bridge_address(options_.base_url)),
      registry_(registry),
      events_(events) {}

WindowHost::~WindowHost() {
  // The reader goes first, so no event arrives while the browser is ended.
  client_.reset();
  process_.reset();
}

void WindowHost::start(std::string_view first_page) {
  if (client_) throw std::runtime_error("Chromium is already running");
  ChromiumLaunch& launch = launch_;
  first_page_url_.clear();
  if (!first_page.empty() && options_.open_first_page) first_page_url_ = resolve_page_url(bridge_, first_page);
  launch.app_url = first_page_url_.empty() ? std::string("about:blank") : first_page_url_;
  launch.chromium_path = options_.chromium_path.empty() ? "/usr/bin/chromium" : options_.chromium_path;
  launch.profile_dir = options_.profile_dir;
  launch.devtools_port = options_.devtools_port;
  launch.extra_args = options_.extra_args;
  launch.no_sandbox = ::geteuid() == 0;
  process_ = std::make_unique<ChromiumProcess>(launch);
  client_ = std::make_unique<DevToolsClient>(
      process_->take_channel(),
      [this](const std::string& method, const Json& params, const std::string& session) {
        handle_event(method, params, session);
      },
      [this] { handle_exit(); });

  auto fail = [&](const std::string& why) {
    std::string tail = process_->log_tail();
    client_.reset();
    process_.reset();
    throw std::runtime_error("Chromium (" + launch.chromium_path + ") did not start: " + why +
                             (tail.empty() ? "" : "\n" + tail));
  };
  {
    std::lock_guard lock(mutex_);
    initial_target_id_.clear();
    awaiting_first_page_ = true;
  }
  try {
    // Discovery reports every target that exists before it answers, and each
    // new one as it appears (handle_event), so the --app window, which may
    // appear a moment after the channel answers, is known without asking
    // again: the first page's request waits on the bridge until this window's
    // scripts are in place, and every round trip here is on its way.
    client_->call("Target.setDiscoverTargets", {{"discover", true}});
    auto deadline = std::chrono::steady_clock::now() + kDevToolsTimeout;
    std::unique_lock lock(mutex_);
    while (initial_target_id_.empty()) {
      // A browser that ends here reports no target: looked at again every few ms.
      if (!client_->connected() || std::chrono::steady_clock::now() > deadline) {
        awaiting_first_page_ = false;
        lock.unlock();
        fail("its first window never appeared");
      }
      changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    awaiting_first_page_ = false;
  } catch (const DevToolsError& e) {
    {
      std::lock_guard lock(mutex_);
      awaiting_first_page_ = false;
    }
    fail(e.what());
  }
}

bool WindowHost::running() const { return client_ && client_->connected(); }

pid_t WindowHost::browser_pid() const { return process_ ? process_->pid() : -1; }

std::string WindowHost::take_initial_target() {
  std::lock_guard lock(mutex_);
  return std::exchange(initial_target_id_, std::string());
}

void WindowHost::create(const WindowSpec& wanted) {
  if (!is_valid_window_label(wanted.label))
    throw std::invalid_argument("invalid window label `" + wanted.label + "`");
  std::string url = resolve_page_url(bridge_, wanted.url);
  if (!running()) throw std::runtime_error("Chromium is not running");
  {
    std::lock_guard lock(mutex_);
    if (windows_.contains(wanted.label))
      throw std::runtime_error("a window with label `" + wanted.label + "` already exists");
    windows_[wanted.label] = Window{};  // reserved while it is being made
    closed_labels_.erase(wanted.label);
  }
  std::string target;
  bool adopts_first_page = false;
  try {
    if (wanted.label == "main") {
      target = take_initial_target();
      adopts_first_page = !target.empty() && !first_page_url_.empty() && url == first_page_url_;
    }
    if (target.empty()) target = open_app_target();
    if (target.empty()) {
      // A tabbed browser window: worse for an audience screen, but still a window.
      Json params = {{"url", "about:blank"}, {"newWindow", true}, {"width", wanted.width}, {"height", wanted.height}};
      if (wanted.x) params["left"] = *wanted.x;
      if (wanted.y) params["top"] = *wanted.y;
      target = client_->call("Target.createTarget", params).at("targetId").get<std::string>();
    }
    std::string session =
        client_->call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}).at("sessionId");
    Window window{target, session, 0};
    {
      std::lock_guard lock(mutex_);
      windows_[wanted.label] = window;
    }
    // The secret goes into the script before the page loads, so the page's
    // first script already finds it. The scripts leave as one batch, and the
    // navigation waits for all their answers (sent along in the batch, it
    // could start before they were in place); the window is placed only
    // after it, so the page starts loading without waiting on set-up calls.
    // The first window's page has been on its way since launch (the bridge
    // holds its answer): it is let through instead, which spares a second
    // renderer start and a navigation. A page that fails to load shows
    // Chromium's error page; the window stays.
    // The window's own id (asked on the page's session, which names its target)
    // travels in the same batch: one round trip fewer before the page may load.
    std::string secret = registry_.mint_secret(wanted.label);
    auto commands = page_script_commands(wanted.label, secret);
    commands.push_back({"Browser.getWindowForTarget"});
    window.window_id = window_batch(wanted.label, window, commands).back().at("windowId");
    {
      std::lock_guard lock(mutex_);
      auto it = windows_.find(wanted.label);
      if (it != windows_.end() && it->second.target_id == target) it->second.window_id = window.window_id;
    }
    if (adopts_first_page) {
      first_page_url_.clear();
      options_.open_first_page();
    } else {
      window_call(wanted.label, window, "Page.navigate", {{"url", url}}, true);
    }
    Json rect = {{"width", wanted.width}, {"height", wanted.height}};
    if (wanted.x) rect["left"] = *wanted.x;
    if (wanted.y) rect["top"] = *wanted.y;
    set_rect(wanted.label, window, rect);
    if (wanted.fullscreen)
      set_state(wanted.label, window, "fullscreen");
    else if (!wanted.visible)
      set_state(wanted.label, window, "minimized");
    if (wanted.focus && wanted.visible)
      window_call(wanted.label, window, "Target.activateTarget", {{"targetId", target}}, false);
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      auto it = windows_.find(wanted.label);
      if (it != windows_.end() && it->second.target_id == target) {
        windows_.erase(it);
        registry_.revoke(wanted.label);
      }
    }
    if (!target.empty() && running()) {
      try {
        client_->call("Target.closeTarget", {{"targetId", target}});
      } catch (const DevToolsError&) {
      }
    }
    throw;
  }
}

std::string WindowHost::open_app_target() {
  // An empty page (one HTML comment) whose address tells this window apart
  // from every other; Chromium hands about:blank to a running browser as no
  // window at all.
  std::string marker = "data:text/html,%3C!--quarn-window-" + random_hex(8) + "--%3E";
  try {
    open_app_window(launch_, process_->log_path(), marker);
    auto deadline = std::chrono::steady_clock::now() + kDevToolsTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      Json targets = client_->call("Target.getTargets");
      for (const auto& info : targets.value("targetInfos", Json::array()))
        if (info.value("type", "") == "page" && info.value("url", "") == marker) return info.value("targetId", "");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } catch (const std::runtime_error&) {
  }
  return "";
}

WindowHost::Window WindowHost::find(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it != windows_.end() && !it->second.target_id.empty()) return it->second;
  if (closed_labels_.contains(label)) throw error_text(kWindowWasClosed);
  throw error_text(kUnknownWindowLabel);
}

void WindowHost::rethrow_window_failure(std::string_view label, const Window& window, const DevToolsError& e) {
  bool gone = !client_->connected() || names_a_missing_target(e.what());
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    gone = gone || it == windows_.end() || it->second.target_id != window.target_id;
  }
  if (gone) throw error_text(kWindowWasClosed);
  throw std::runtime_error(e.what());
}

Json WindowHost::window_call(std::string_view label, const Window& window, std::string_view method,
                             const Json& params, bool to_session) {
  try {
    return client_->call(method, params, to_session ? std::string_view(window.session_id) : std::string_view());
  } catch (const DevToolsError& e) {
    rethrow_window_failure(label, window, e);
  }
}

std::vector<Json> WindowHost::window_batch(std::string_view label, const Window& window,
                                           const std::vector<DevToolsClient::Command>& commands) {
  try {
    return client_->call_batch(commands, window.session_id);
  } catch (const DevToolsError& e) {
    rethrow_window_failure(label, window, e);
  }
}

std::vector<DevToolsClient::Command> WindowHost::page_script_commands(std::string_view label,
                                                                      std::string_view secret) {
  // Scripts for new documents run only while the Page domain is enabled, and
  // binding calls are reported only while the Runtime domain is.
  return {
      {"Page.enable"},
      {"Runtime.enable"},
      {"Page.addScriptToEvaluateOnNewDocument", {{"source", identity_script(bridge_, label, secret)}}},
      // Bound by world name, so the page's own scripts never see the binding.
      {"Runtime.addBinding", {{"name", kFileDropBinding}, {"executionContextName", kFileDropWorld}}},
      {"Page.addScriptToEvaluateOnNewDocument", {{"source", file_drop_script(bridge_)}, {"worldName", kFileDropWorld}}},
  };
}

void WindowHost::set_state(std::string_view label, const Window& window, std::string_view state) {
  window_call(label, window, "Browser.setWindowBounds",
              {{"windowId", window.window_id}, {"bounds", {{"windowState", state}}}}, false);
}

void WindowHost::set_rect(std::string_view label, const Window& window, const Json& rect) {
  Json current = window_call(label, window, "Browser.getWindowBounds", {{"windowId", window.window_id}}, false);
  // Chromium moves and resizes only a window in the normal state.
  if (current["bounds"].value("windowState", "normal") != "normal") set_state(label, window, "normal");
  window_call(label, window, "Browser.setWindowBounds", {{"windowId", window.window_id}, {"bounds", rect}},
              false);
}

bool WindowHost::exists(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  return it != windows_.end() && !it->second.target_id.empty();
}

std::vector<std::string> WindowHost::labels() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [label, window] : windows_)
    if (!window.target_id.empty()) out.push_back(label);
  return out;
}

WindowBounds WindowHost::bounds(std::string_view label) {
  Window window = find(label);
  Json answer = window_call(label, window, "Browser.getWindowBounds", {{"windowId", window.window_id}}, false);
  const Json& b = answer["bounds"];
  return WindowBounds{b.value("left", 0), b.value("top", 0), b.value("width", 0), b.value("height", 0),
                      b.value("windowState", "normal")};
}

void WindowHost::show(std::string_view label) {
  Window window = find(label);
  if (bounds(label).state == "minimized") set_state(label, window, "normal");
}

void WindowHost::set_focus(std::string_view label) {
  Window window = find(label);
  window_call(label, window, "Target.activateTarget", {{"targetId", window.target_id}}, false);
}

void WindowHost::set_fullscreen(std::string_view label, bool fullscreen) {
  Window window = find(label);
  std::string state = bounds(label).state;
  if (fullscreen && state != "fullscreen") {
    // Leaving the minimized state first: Chromium will not go full-screen from it.
    if (state == "minimized") set_state(label, window, "normal");
    set_state(label, window, "fullscreen");
  } else if (!fullscreen && state == "fullscreen") {
    set_state(label, window, "normal");
  }
}

void WindowHost::set_position(std::string_view label, int x, int y) {
  Window window = find(label);
  set_rect(label, window, {{"left", x}, {"top", y}});
}

void WindowHost::set_size(std::string_view label, int width, int height) {
  Window window = find(label);
  set_rect(label, window, {{"width", width}, {"height", height}});
}

bool WindowHost::is_visible(std::string_view label) { return bounds(label).state != "minimized"; }

bool WindowHost::is_fullscreen(std::string_view label) { return bounds(label).state == "fullscreen"; }

void WindowHost::close(std::string_view label) {
  Window window = find(label);
  auto gone = [&] {
    auto it = windows_.find(label);
    return (it == windows_.end() || it->second.target_id != window.target_id) &&
           !reporting_.contains(window.target_id);
  };
  try {
    window_call(label, window, "Target.closeTarget", {{"targetId", window.target_id}}, false);
  } catch (const std::runtime_error&) {
    // Closing the last window ends Chromium before it answers; the window is
    // gone either way, which is all the caller asked for.
    std::unique_lock lock(mutex_);
    auto it = windows_.find(label);
    // A browser that went away reports every window gone a moment later.
    if (it != windows_.end() && it->second.target_id == window.target_id && client_->connected()) throw;
  }
  // Answer only once the window is gone and reported, so the label can be
  // used again at once and the destroyed handlers have already run.
  std::unique_lock lock(mutex_);
  bool done = changed_.wait_for(lock, kDevToolsTimeout, gone);
  lock.unlock();
  if (!done) destroyed(window.target_id);
}

std::vector<MonitorInfo> WindowHost::available_monitors() { return list_monitors(); }

std::optional<MonitorInfo> WindowHost::primary_monitor() {
  auto monitors = list_monitors();
  for (const auto& m : monitors)
    if (m.primary) return m;
  return std::nullopt;
}

std::optional<MonitorInfo> WindowHost::current_monitor(std::string_view label) {
  WindowBounds b = bounds(label);
  auto monitors = list_monitors();
  const MonitorInfo* m = monitor_for_rect(monitors, b.x, b.y, b.width, b.height);
  if (!m) return std::nullopt;
  return *m;
}

Json WindowHost::evaluate(std::string_view label, std::string_view expression) {
  Window window = find(label);
  Json answer = window_call(label, window, "Runtime.evaluate",
                            {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, true);
  if (auto details = answer.find("exceptionDetails"); details != answer.end()) {
    std::string text = details->value("text", std::string("script failed"));
    if (details->contains("exception"))
      text = (*details)["exception"].value("description", text);
    throw std::runtime_error(text);
  }
  return answer["result"].value("value", Json());
}

void WindowHost::on_destroyed(std::function<void(const std::string& label)> handler) {
  std::lock_guard lock(mutex_);
  destroyed_handlers_.push_back(std::move(handler));
}

void WindowHost::on_file_drop(WorkPoster post, FileDropHandler handler) {
  std::lock_guard lock(mutex_);
  drop_poster_ = std::move(post);
  drop_handler_ = std::move(handler);
}

void WindowHost::file_dropped(const std::string& session_id, const DropReport& report) {
  std::string label;
  Window window;
  WorkPoster post;
  FileDropHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (!drop_poster_ || !drop_handler_ || session_id.empty()) return;
    for (const auto& [window_label, entry] : windows_) {
      if (entry.session_id == session_id) {
        label = window_label;
        window = entry;
      }
    }
    if (label.empty()) return;
    post = drop_poster_;
    handler = drop_handler_;
  }
  post([this, label, window, report, handler] {
    if (!running()) return;
    {
      std::lock_guard lock(mutex_);
      auto it = windows_.find(label);
      if (it == windows_.end() || it->second.target_id != window.target_id) return;
    }
    std::vector<std::filesystem::path> paths;
    try {
      paths = read_dropped_paths(*client_, window.session_id, report);
    } catch (const DevToolsError&) {
      return;  // the page went on to another document, or the window went away
    }
    if (!paths.empty()) handler(label, paths);
  });
}

void WindowHost::handle_event(const std::string& method, const Json& params, const std::string& session_id) {
  if (method == "Target.targetCreated") {
    const Json info = params.value("targetInfo", Json::object());
    if (info.value("type", "") != "page") return;
    std::lock_guard lock(mutex_);
    if (!awaiting_first_page_ || !initial_target_id_.empty()) return;
    initial_target_id_ = info.value("targetId", "");
    changed_.notify_all();
  } else if (method == "Runtime.bindingCalled") {
    if (auto report = parse_drop_report(params)) file_dropped(session_id, *report);
  } else if (method == "Target.targetDestroyed") {
    destroyed(params.value("targetId", ""));
  } else if (method == "Target.detachedFromTarget") {
    std::string target = params.value("targetId", "");
    if (target.empty()) {
      std::string session = params.value("sessionId", "");
      std::lock_guard lock(mutex_);
      for (const auto& [_, window] : windows_)
        if (window.session_id == session) target = window.target_id;
    }
    destroyed(target);
  }
}

void WindowHost::handle_exit() {
  std::vector<std::string> targets;
  {
    std::lock_guard lock(mutex_);
    initial_target_id_.clear();
    for (const auto& [_, window] : windows_)
      if (!window.target_id.empty()) targets.push_back(window.target_id);
  }
  for (const auto& target : targets) destroyed(target);
}

void WindowHost::destroyed(const std::string& target_id) {
  if (target_id.empty()) return;
  std::string label;
  std::vector<std::function<void(const std::string&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    if (initial_target_id_ == target_id) initial_target_id_.clear();
    auto it = windows_.begin();
    while (it != windows_.end() && it->second.target_id != target_id) ++it;
    if (it == windows_.end()) return;
    label = it->first;
    // Revoked under the lock, so a new window of the same label (made only
    // after the entry is gone) can never lose its fresh secret to this.
    registry_.revoke(label);
    windows_.erase(it);
    closed_labels_.insert(label);
    reporting_.insert(target_id);
    handlers = destroyed_handlers_;
  }
  events_.emit(kWindowDestroyedEvent, Json{{"label", label}}, label);
  for (const auto& handler : handlers) {
    try {
      handler(label);
    } catch (const std::exception&) {
      // One failing listener must not keep the others from hearing of it.
    }
  }
  {
    std::lock_guard lock(mutex_);
    reporting_.erase(target_id);
  }
  changed_.notify_all();
}

}  // namespace quarn::shell::window_host
