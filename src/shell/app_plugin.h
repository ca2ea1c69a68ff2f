#pragma once
// The "app" plug-in: what the program is (name, version, identifier).
#include <string>

#include "shell/plugin.h"

namespace quarn::shell {

class AppPlugin : public Plugin {
 public:
  explicit AppPlugin(std::string identifier) : identifier_(std::move(identifier)) {}

  std::string_view id() const override { return "app"; }
  // version -> the build's version; name -> "Quarn"; identifier -> as constructed.
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

 private:
  std::string identifier_;
};

}  // namespace quarn::shell
