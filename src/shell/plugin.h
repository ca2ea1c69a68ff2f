#pragma once
// A shell plug-in: the UI addresses its operations as "plugin:<id>|<operation>".
#include <string>
#include <string_view>

#include "shell/outcome.h"

namespace quarn::shell {

class Plugin {
 public:
  virtual ~Plugin() = default;
  // "sql", "event", "window", "webview", "app", "dialog", ...
  virtual std::string_view id() const = 0;
  // Handles one call whose permission was already checked. Answers false,
  // without touching the responder, when the operation is unknown. May throw
  // ArgumentError before any work starts; the shell answers that as failure.
  // Long work must not run on the calling thread: the call arrives on a bridge
  // strand, so post it (Runtime) and answer from there.
  virtual bool invoke(std::string_view operation, const Json& args, const Caller& caller,
                      Responder& respond) = 0;
};

}  // namespace quarn::shell
