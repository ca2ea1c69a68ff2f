#pragma once
// The compiled-in shell configuration (config/*.json, embedded at build time).
// Built once at start-up; nothing reads a configuration file at run time.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/outcome.h"
#include "shell/permissions.h"
#include "util/embedded_files.h"

namespace quarn::shell {

struct StartWindow {
  std::string label;
  std::string url;
  std::string title;
  int width = 0;
  int height = 0;
};

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<StartWindow> windows;
  Permissions permissions;
  std::vector<std::string> opener_scope;  // URL patterns; a trailing "*" matches any rest
  std::vector<std::string> updater_endpoints;
  std::string updater_pubkey;
  Json settings;  // build settings: maker site, sync backend domain, ...
  // The policy with the bridge origin filled in.
  std::string content_security_policy(std::uint16_t bridge_port) const;
  // The same policy whose connect-src also admits `extra_connect`: loopback
  // origins ("http://127.0.0.1:<port>" or "http://localhost:<port>") of the
  // stand-ins that test mode points the UI at; any other source is ignored.
  std::string content_security_policy(std::uint16_t bridge_port, const std::string& extra_connect) const;

  Json csp_directives;  // [[directive, [sources]]] with {placeholders}
};

// Parses the embedded files: "/shell.json" and "/capabilities/*.json".
// Throws std::runtime_error naming the file on a malformed configuration.
ShellConfig build_shell_config(const std::vector<util::EmbeddedFile>& files);
// The compiled-in configuration of this build.
ShellConfig build_generated_context();

}  // namespace quarn::shell
