#pragma once
// The "dialog" shell plug-in: plugin:dialog|open, |save and |message.
//   open    {title?, filters?: [{name, extensions}], multiple?, directory?, defaultPath?}
//           -> a path, an array of paths (multiple), or null when cancelled
//   save    {title?, defaultPath?, filters?} -> a path, or null
//   message {message, title?, kind?: "info"|"warning"|"error"} -> null once closed
// A choice that is not a file-system path is answered as its text (a URI).
#include "shell/dialog/dialog_service.h"
#include "shell/plugin.h"
#include "shell/runtime.h"

namespace quarn::shell::dialog {

class DialogPlugin : public Plugin {
 public:
  DialogPlugin(DialogService& dialogs, Runtime& runtime) : dialogs_(dialogs), runtime_(runtime) {}
  std::string_view id() const override { return "dialog"; }
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

 private:
  DialogService& dialogs_;
  Runtime& runtime_;
};

}  // namespace quarn::shell::dialog
