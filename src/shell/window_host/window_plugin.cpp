/*
 * Turns named window operations into WindowHost calls in two phases. The constructor fills a table
 * whose entries check the JSON arguments and return a closure holding the checked values; invoke
 * runs that first phase on its caller's thread and hands the closure to the runtime. A bad
 * argument therefore leaves invoke as an exception before anything is posted, while a standard
 * exception from the host reaches the responder as a failed outcome.
 */
#include "shell/window_host/window_plugin.h"

#include <cmath>
#include <optional>

#include "shell/arguments.h"

namespace quarn::shell::window_host {
namespace {

[[noreturn]] void refuse(std::string_view key, std::string_view name, std::string_view why) {
  throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + std::string(name) +
                      "`: " + std::string(why));
}

// Checks only the form of the label. Whether a window of that name exists is left to the host when
// the posted work runs, since windows can come and go in between.
std::string require_label(const Json& args, std::string_view name) {
  std::string label = require_string(args, "label", name);
  if (!is_valid_window_label(label))
    refuse("label", name, "a window label is 1 to 64 letters, digits, _ : / or -");
  return label;
}

// Pixel figures arrive as JSON numbers (the monitor list may give 1280.0).
std::optional<int> optional_pixels(const Json& args, std::string_view key, std::string_view name,
                                   bool positive) {
  auto value = optional_number(args, key, name);
  if (!value) return std::nullopt;
  // This test must come before the rounding: converting NaN or a huge double to an integer has no
  // dependable result, while anything up to 1e6 in size fits an int.
  if (!std::isfinite(*value) || std::fabs(*value) > 1e6) refuse(key, name, "expected a pixel count");
  int pixels = static_cast<int>(std::lround(*value));
  // The sign is tested after rounding, so a width of 0.4 becomes 0 and is refused, while 0.5
  // rounds to 1 and passes.
  if (positive && pixels <= 0) refuse(key, name, "expected a positive pixel count");
  return pixels;
}

int require_pixels(const Json& args, std::string_view key, std::string_view name, bool positive) {
  // Called only for its throw. The dereference below relies on it having ruled out an absent
  // value, so the two steps must stay in this order.
  require_number(args, key, name);  // missing or not a number
  return *optional_pixels(args, key, name, positive);
}

Json labels_json(const std::vector<std::string>& labels) { return Json(labels); }

}  // namespace

Json monitor_json(const MonitorInfo& m) {
  return Json{{"name", m.name},
              {"position", {{"x", m.x}, {"y", m.y}}},
              {"size", {{"width", m.width}, {"height", m.height}}},
              {"scaleFactor", m.scale_factor},
              {"primary", m.primary}};
}

WindowPlugin::WindowPlugin(Kind kind, WindowHost& host, Runtime& runtime)
    : kind_(kind), host_(host), runtime_(runtime) {
  // The closures capture this pointer instead of `this`, so posted work needs the host to be alive
  // but not the plug-in.
  WindowHost* h = &host_;
  Operation create = [h](const Json& args, std::string_view name) -> std::function<Json()> {
    WindowSpec wanted;
    wanted.label = require_label(args, name);
    wanted.url = require_string(args, "url", name);
    wanted.title = optional_string(args, "title", name).value_or("");
    wanted.x = optional_pixels(args, "x", name, false);
    wanted.y = optional_pixels(args, "y", name, false);
    // An absent x or y stays unset for the host, but an absent size keeps the default already in
    // `wanted`: {"width": 1280.4} asks for 1280 by 600.
    wanted.width = optional_pixels(args, "width", name, true).value_or(wanted.width);
    wanted.height = optional_pixels(args, "height", name, true).value_or(wanted.height);
    wanted.decorations = optional_bool(args, "decorations", name).value_or(true);
    wanted.fullscreen = optional_bool(args, "fullscreen", name).value_or(false);
    wanted.focus = optional_bool(args, "focus", name).value_or(true);
    wanted.visible = optional_bool(args, "visible", name).value_or(true);
    // The spec is copied into the closure because `args` is only a reference and the work runs
    // later, on another thread.
    return [h, wanted] {
      h->create(wanted);
      return Json();
    };
  };
  // Operations that take only {label}.
  auto with_label = [h](std::function<Json(WindowHost&, const std::string&)> body) -> Operation {
    return [h, body](const Json& args, std::string_view name) -> std::function<Json()> {
      std::string label = require_label(args, name);
      return [h, label, body] { return body(*h, label); };
    };
  };

  // The webview kind gets just these two operations and returns early, so a name such as `close`
  // is unknown to it and invoke answers false.
  if (kind_ == Kind::webview) {
    operations_["create_webview_window"] = create;
    operations_["get_all_webviews"] = [h](const Json&, std::string_view) -> std::function<Json()> {
      return [h] { return labels_json(h->labels()); };
    };
    return;
  }
  operations_["create"] = create;
  operations_["close"] = with_label([](WindowHost& w, const std::string& l) {
    w.close(l);
    return Json();
  });
  operations_["show"] = with_label([](WindowHost& w, const std::string& l) {
    w.show(l);
    return Json();
  });
  operations_["set_focus"] = with_label([](WindowHost& w, const std::string& l) {
    w.set_focus(l);
    return Json();
  });
  operations_["is_visible"] = with_label([](WindowHost& w, const std::string& l) { return Json(w.is_visible(l)); });
  operations_["is_fullscreen"] =
      with_label([](WindowHost& w, const std::string& l) { return Json(w.is_fullscreen(l)); });
  operations_["current_monitor"] = with_label([](WindowHost& w, const std::string& l) {
    auto m = w.current_monitor(l);
    // Having no monitor to report is an ordinary answer, an empty Json, and not a failure.
    return m ? monitor_json(*m) : Json();
  });
  operations_["set_fullscreen"] = [h](const Json& args, std::string_view name) -> std::function<Json()> {
    std::string label = require_label(args, name);
    bool value = require_bool(args, "value", name);
    return [h, label, value] {
      h->set_fullscreen(label, value);
      return Json();
    };
  };
  operations_["set_position"] = [h](const Json& args, std::string_view name) -> std::function<Json()> {
    std::string label = require_label(args, name);
    // Positions may be negative, as a monitor can lie left of or above the origin; set_size passes
    // true instead, so its figures must be at least 1.
    int x = require_pixels(args, "x", name, false);
    int y = require_pixels(args, "y", name, false);
    return [h, label, x, y] {
      h->set_position(label, x, y);
      return Json();
    };
  };
  operations_["set_size"] = [h](const Json& args, std::string_view name) -> std::function<Json()> {
    std::string label = require_label(args, name);
    int width = require_pixels(args, "width", name, true);
    int height = require_pixels(args, "height", name, true);
    return [h, label, width, height] {
      h->set_size(label, width, height);
      return Json();
    };
  };
  operations_["get_all_windows"] = [h](const Json&, std::string_view) -> std::function<Json()> {
    return [h] { return labels_json(h->labels()); };
  };
  operations_["available_monitors"] = [h](const Json&, std::string_view) -> std::function<Json()> {
    return [h] {
      Json list = Json::array();
      for (const auto& m : h->available_monitors()) list.push_back(monitor_json(m));
      return list;
    };
  };
  operations_["primary_monitor"] = [h](const Json&, std::string_view) -> std::function<Json()> {
    return [h] {
      auto m = h->primary_monitor();
      return m ? monitor_json(*m) : Json();
    };
  };
}

std::string_view WindowPlugin::id() const { return kind_ == Kind::window ? "window" : "webview"; }

// False means the operation is unknown and the responder was not used. True means only that the
// work was posted; its success or failure arrives later through the responder, which is copied
// into the posted closure to outlast this call.
bool WindowPlugin::invoke(std::string_view operation, const Json& args, const Caller&, Responder& respond) {
  auto it = operations_.find(operation);
  if (it == operations_.end()) return false;
  std::function<Json()> work = it->second(args, operation);
  runtime_.post_main([work = std::move(work), respond = respond]() {
    std::optional<Outcome> outcome;
    try {
      outcome = Outcome::success(work());
    } catch (const std::exception& e) {
      outcome = Outcome::failure(e.what());
    }
    // Answering outside the try block keeps an exception thrown by the responder from being caught
    // above and turned into a second answer.
    respond(std::move(*outcome));
  });
  return true;
}

// The plug-in stores references to both arguments, so the host and the runtime must outlive it.
std::unique_ptr<Plugin> make_window_plugin(WindowHost& host, Runtime& runtime) {
  return std::make_unique<WindowPlugin>(WindowPlugin::Kind::window, host, runtime);
}

std::unique_ptr<Plugin> make_webview_plugin(WindowHost& host, Runtime& runtime) {
  return std::make_unique<WindowPlugin>(WindowPlugin::Kind::webview, host, runtime);
}

}  // namespace quarn::shell::window_host
