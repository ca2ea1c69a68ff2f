#pragma once
// plugin:opener|open_url — opens a web address in the desktop's default
// browser, for the donation page and the maker's download page. Only
// addresses inside the compiled-in opener scope are opened.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugin.h"
#include "shell/runtime.h"

namespace quarn::shell::opener {

// True when `url` matches one scope pattern: the whole text, or, for a pattern
// ending in "*", everything before the star as a prefix. Addresses holding
// white space or control characters never match.
bool url_in_scope(std::string_view url, const std::vector<std::string>& scope);

// Hands the address to the desktop; answers an empty text on success, else
// the reason it could not.
using UrlLauncher = std::function<std::string(const std::string& url)>;

// The desktop's own launcher: xdg-open, started without a shell and not waited
// for beyond its own start.
UrlLauncher desktop_launcher();
// desktop_launcher(), except in test mode (QUARN_TEST_MODE=1) with
// QUARN_TEST_OPENER_LOG set: then each address is appended to that file.
UrlLauncher launcher_from_environment();

class OpenerPlugin : public Plugin {
 public:
  OpenerPlugin(std::vector<std::string> scope, UrlLauncher launch, Runtime& runtime)
      : scope_(std::move(scope)), launch_(std::move(launch)), runtime_(runtime) {}
  std::string_view id() const override { return "opener"; }
  bool invoke(std::string_view operation, const Json& args, const Caller& caller,
              Responder& respond) override;

 private:
  std::vector<std::string> scope_;
  UrlLauncher launch_;
  Runtime& runtime_;
};

}  // namespace quarn::shell::opener
