#pragma once
// The desktop shell: routes every call from a window to a plug-in or to the
// program's command handler, after the window's permission is checked.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.h"
#include "shell/permissions.h"
#include "shell/plugin.h"
#include "shell/shell_texts.h"  // kUnknownWindowLabel, kWindowWasClosed, ...

namespace quarn::shell {

// The program's command handler: answers false, leaving the responder alone,
// for a name that is not one of its commands.
using CommandHandler =
    std::function<bool(std::string_view command, const Json& args, const Caller&, Responder&)>;


class Shell {
 public:
  explicit Shell(Permissions permissions) : permissions_(std::move(permissions)) {}

  // Plug-ins keep the order in which they were added.
  void add_plugin(std::unique_ptr<Plugin> plugin);
  void set_command_handler(CommandHandler handler) { handler_ = std::move(handler); }

  // Every call from a window. Refusals (unknown name, refused permission,
  // missing or ill-typed argument) answer before any handler body runs.
  void invoke(const Caller& caller, std::string_view command, const Json& args,
              Responder respond) const;

  const Permissions& permissions() const { return permissions_; }

 private:
  Permissions permissions_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::map<std::string, Plugin*, std::less<>> plugin_by_id_;
  CommandHandler handler_;
};

}  // namespace quarn::shell
