#pragma once
// The "global-shortcut" shell plug-in.
//   register      {shortcut} or {shortcuts: [..]}  -> null, or the refusal's sentence
//                 Registered in the given order; at the first refusal (a key
//                 another program holds, one already registered, no display)
//                 the call fails, and those before it stay registered.
//   unregister    {shortcut} or {shortcuts: [..]}  -> null (unknown ones are passed over)
//   unregister_all {}                              -> null
//   is_registered {shortcut}                       -> true or false
// Each press and release of a registered shortcut reaches the window that
// registered it as the app event "quarn://global-shortcut" with the payload
// {shortcut: <the text it was registered with>, state: "Pressed" | "Released"}.
#include <memory>

#include "shell/event_hub.h"
#include "shell/global_shortcut/global_shortcut_service.h"
#include "shell/plugin.h"

namespace quarn::shell::global_shortcut {

inline constexpr std::string_view kShortcutEvent = "quarn://global-shortcut";

class GlobalShortcutPlugin : public Plugin {
 public:
  explicit GlobalShortcutPlugin(EventHub& events);
  std::string_view id() const override { return "global-shortcut"; }
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

 private:
  GlobalShortcutService service_;
};

}  // namespace quarn::shell::global_shortcut
