#pragma once
// The "window" and "webview" plug-ins: the UI's window operations over the
// WindowHost. Arguments are read on the calling (bridge) thread, so a bad call
// is refused at once; the work itself is posted to the main thread, which
// answers through the responder. The bridge thread never waits.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/plugin.h"
#include "shell/runtime.h"
#include "shell/window_host/window_host.h"

namespace quarn::shell::window_host {

class WindowPlugin : public Plugin {
 public:
  enum class Kind { window, webview };
  WindowPlugin(Kind kind, WindowHost& host, Runtime& runtime);

  std::string_view id() const override;
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

 private:
  // Reads the arguments (throwing ArgumentError) and answers the work that
  // runs on the main thread.
  using Operation = std::function<std::function<Json()>(const Json& args, std::string_view name)>;

  Kind kind_;
  WindowHost& host_;
  Runtime& runtime_;
  std::map<std::string, Operation, std::less<>> operations_;
};

std::unique_ptr<Plugin> make_window_plugin(WindowHost& host, Runtime& runtime);
std::unique_ptr<Plugin> make_webview_plugin(WindowHost& host, Runtime& runtime);

// {name, position: {x, y}, size: {width, height}, scaleFactor, primary}
Json monitor_json(const MonitorInfo& monitor);

}  // namespace quarn::shell::window_host
