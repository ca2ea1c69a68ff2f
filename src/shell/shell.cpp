/*
 * Checks the window's permission, then routes by name: "plugin:opener|open_url" reaches the
 * plug-in "opener" as "open_url", and a name without the prefix goes to the command handler.
 * Refusals, unknown names and standard exceptions are answered here as failures.
 */
#include "shell/shell.h"

#include "shell/arguments.h"

namespace quarn::shell {

void Shell::add_plugin(std::unique_ptr<Plugin> plugin) {
  // The map borrows the pointer that plugins_ owns, so it is taken before the move; a repeated id
  // redirects lookups to the newer plug-in.
  plugin_by_id_[std::string(plugin->id())] = plugin.get();
  plugins_.push_back(std::move(plugin));
}

void Shell::invoke(const Caller& caller, std::string_view command, const Json& args,
                   Responder respond) const {
  if (!permissions_.allows(caller.window_label, command)) {
    respond(Outcome::failure(std::string(command) + " not allowed for window " + caller.window_label));
    return;
  }
  try {
    bool handled = false;
    if (command.starts_with("plugin:")) {
      auto bar = command.find('|');
      if (bar != std::string_view::npos) {
        // 7 is the length of "plugin:".
        auto id = command.substr(7, bar - 7);
        auto it = plugin_by_id_.find(id);
        if (it != plugin_by_id_.end()) handled = it->second->invoke(command.substr(bar + 1), args, caller, respond);
      }
    } else if (handler_) {
      handled = handler_(command, args, caller, respond);
    }
    if (!handled) respond(Outcome::failure("command " + std::string(command) + " not found"));
  } catch (const ArgumentError& e) {
    respond(Outcome::failure(e.what()));
  } catch (const std::exception& e) {
    // Handlers throw only before they answer; anything else is a fault of
    // ours, reported rather than left hanging.
    respond(Outcome::failure(e.what()));
  }
}

}  // namespace quarn::shell
