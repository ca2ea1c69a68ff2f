/*
 * Connects window calls to the shortcut service and sends key presses back as app events. Shortcut
 * texts are collected from the arguments and parsed as a batch, and only then does the service see
 * them. Its results come back through callbacks that answer the call, while presses take a
 * separate path through the callback given to the service at construction.
 */
#include "shell/global_shortcut/global_shortcut_plugin.h"

#include <optional>
#include <string>
#include <vector>

#include "shell/arguments.h"

namespace quarn::shell::global_shortcut {
namespace {

// The shortcut texts of a call: one "shortcut" or a "shortcuts" list.
std::vector<std::string> shortcut_texts(const Json& args, std::string_view command) {
  std::vector<std::string> texts;
  // "shortcuts" wins when both arguments are present. An empty list is accepted and yields no
  // texts.
  if (args.is_object() && args.contains("shortcuts")) {
    for (const Json& item : require_array(args, "shortcuts", command)) {
      if (!item.is_string())
        throw ArgumentError("invalid args `shortcuts` for command `" + std::string(command) +
                            "`: expected strings");
      texts.push_back(item.get<std::string>());
    }
    return texts;
  }
  texts.push_back(require_string(args, "shortcut", command));
  return texts;
}

// Every text is read before anything is grabbed, so a bad call changes nothing.
std::optional<std::vector<ShortcutRequest>> parse_all(const std::vector<std::string>& texts,
                                                      Responder& respond) {
  std::vector<ShortcutRequest> requests;
  for (const auto& text : texts) {
    ParsedAccelerator parsed = parse_accelerator(text);
    if (!parsed.accelerator) {
      // Answers the call itself, so a caller that gets nullopt must return without responding
      // again.
      respond(Outcome::failure(parsed.error));
      return std::nullopt;
    }
    // The original text travels with the parsed form because the event payload reports the
    // shortcut as it was written.
    requests.push_back(ShortcutRequest{text, *parsed.accelerator});
  }
  return requests;
}

}  // namespace

// The callback keeps a reference to the hub, so the hub must outlive this plug-in. Each press or
// release goes only to windows carrying the owner's label, with an empty source.
GlobalShortcutPlugin::GlobalShortcutPlugin(EventHub& events)
    : service_([&events](const ShortcutPress& press) {
        Json payload = {{"shortcut", press.shortcut},
                        {"state", press.state == KeyState::pressed ? "Pressed" : "Released"}};
        events.emit_to(press.owner_label, kShortcutEvent, payload, "");
      }) {}

bool GlobalShortcutPlugin::invoke(std::string_view operation, const Json& args, const Caller& caller,
                                  Responder& respond) {
  if (operation == "register") {
    auto requests = parse_all(shortcut_texts(args, "plugin:global-shortcut|register"), respond);
    if (!requests) return true;
    // The responder is captured by copy, so the callback doesn't depend on the reference passed to
    // invoke(). An empty error string means success.
    service_.register_shortcuts(caller.window_label, std::move(*requests), [respond](std::string error) {
      respond(error.empty() ? Outcome::success() : Outcome::failure(std::move(error)));
    });
    return true;
  }
  if (operation == "unregister") {
    auto requests = parse_all(shortcut_texts(args, "plugin:global-shortcut|unregister"), respond);
    if (!requests) return true;
    std::vector<Accelerator> accelerators;
    // Only the parsed form is passed on, so the spelling need not match: "Ctrl+K" and "control+k"
    // give the same accelerator. The caller's label isn't passed either.
    for (const auto& request : *requests) accelerators.push_back(request.accelerator);
    service_.unregister(std::move(accelerators), [respond] { respond(Outcome::success()); });
    return true;
  }
  if (operation == "unregister_all") {
    service_.unregister_all([respond] { respond(Outcome::success()); });
    return true;
  }
  if (operation == "is_registered") {
    auto requests = parse_all({require_string(args, "shortcut", "plugin:global-shortcut|is_registered")}, respond);
    if (!requests) return true;
    // front() is valid because parse_all() returns one request per text and was given exactly one.
    service_.is_registered(requests->front().accelerator,
                           [respond](bool registered) { respond(Outcome::success(registered)); });
    return true;
  }
  return false;
}

}  // namespace quarn::shell::global_shortcut
