/*
 * Translates the window's event calls into EventHub calls, using the caller's connection id to
 * listen and its window label as the source when emitting. Arguments are checked before the hub is
 * touched, and a bad event name leaves by exception instead of through the responder.
 */
#include "shell/event_plugin.h"

#include "shell/arguments.h"

namespace quarn::shell {
namespace {

std::string require_event_name(const Json& args, std::string_view command) {
  auto name = require_string(args, "event", command);
  if (!is_valid_event_name(name))
    throw ArgumentError("invalid event name \"" + name +
                        "\": use only letters, digits and - / : _");
  return name;
}

// A missing payload becomes JSON null, so the hub always has a value to put in the frame.
Json payload_of(const Json& args) {
  auto found = args.find("payload");
  return found == args.end() ? Json() : *found;
}

std::string target_label(const Json& args, std::string_view command) {
  auto target = args.find("target");
  if (target != args.end() && target->is_object()) return require_string(*target, "label", command);
  return require_string(args, "target", command);
}

}  // namespace

bool EventPlugin::invoke(std::string_view operation, const Json& args, const Caller& caller,
                         Responder& respond) {
  if (operation == "listen") {
    auto name = require_event_name(args, "plugin:event|listen");
    auto listener = events_.listen(caller.connection_id, std::move(name));
    if (listener == 0) respond(Outcome::failure("this connection cannot receive events"));
    else respond(Outcome::success(listener));
    return true;
  }
  if (operation == "unlisten") {
    // The name is only validated; the listener to remove is found by eventId alone.
    require_event_name(args, "plugin:event|unlisten");
    auto listener = require_integer(args, "eventId", "plugin:event|unlisten");
    // Listener ids start at 1, so zero and negative values match nothing. The test also keeps a
    // negative number from wrapping into a huge unsigned id. The call succeeds either way.
    if (listener > 0) events_.unlisten(caller.connection_id, static_cast<std::uint64_t>(listener));
    respond(Outcome::success());
    return true;
  }
  if (operation == "emit") {
    auto name = require_event_name(args, "plugin:event|emit");
    events_.emit(name, payload_of(args), caller.window_label);
    respond(Outcome::success());
    return true;
  }
  if (operation == "emit_to") {
    auto label = target_label(args, "plugin:event|emit_to");
    auto name = require_event_name(args, "plugin:event|emit_to");
    events_.emit_to(label, name, payload_of(args), caller.window_label);
    respond(Outcome::success());
    return true;
  }
  // An unknown operation returns false without having used the responder.
  return false;
}

}  // namespace quarn::shell
