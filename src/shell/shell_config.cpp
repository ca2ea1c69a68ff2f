/*
 * Turns the embedded JSON files into one ShellConfig and renders its content security policy on
 * request. build_shell_config parses the shell file before the capability files, because these
 * refer to its permission sets and their opener patterns to its settings. Placeholders in updater
 * endpoints and opener patterns are filled while building; those in the policy stay in
 * csp_directives until a caller supplies the bridge port.
 */
#include "shell/shell_config.h"

#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <stdexcept>

namespace quarn::shell {
namespace {

// Replaces each {key} by its value, first from `extra`, then from the settings that are strings,
// so a setting cannot take over a name that `extra` defines. A token without a match stays as
// written. With the setting site = "home", "{site}/x" becomes "home/x".
std::string fill(std::string text, const Json& settings, const std::map<std::string, std::string>& extra) {
  auto replace_all = [&](const std::string& key, const std::string& value) {
    const std::string token = "{" + key + "}";
    // The search resumes behind the inserted value, so a value containing its own token cannot
    // loop forever.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
      text.replace(at, token.size(), value);
  };
  for (const auto& [k, v] : extra) replace_all(k, v);
  for (auto it = settings.begin(); it != settings.end(); ++it)
    if (it->is_string()) replace_all(it.key(), it->get<std::string>());
  return text;
}

Json parse_file(const util::EmbeddedFile& f) {
  try {
    return Json::parse(f.bytes);
  } catch (const Json::exception& e) {
    // The parser does not know which file its text came from, so the name is added here.
    throw std::runtime_error("configuration file " + std::string(f.name) + ": " + e.what());
  }
}

}  // namespace

std::string ShellConfig::content_security_policy(std::uint16_t bridge_port) const {
  const std::map<std::string, std::string> extra = {
      {"bridge", "http://localhost:" + std::to_string(bridge_port)},
      {"bridgeWs", "ws://localhost:" + std::to_string(bridge_port)},
  };
  std::string out;
  // Each entry pairs a name with its sources: ["connect-src", ["'self'", "{bridge}"]] with port
  // 4000 gives the name, 'self' and the localhost origin on port 4000, separated by spaces.
  for (const auto& directive : csp_directives) {
    if (!out.empty()) out += "; ";
    out += directive.at(0).get<std::string>();
    for (const auto& source : directive.at(1)) out += " " + fill(source.get<std::string>(), settings, extra);
  }
  return out;
}

std::string ShellConfig::content_security_policy(std::uint16_t bridge_port,
                                                 const std::string& extra_connect) const {
  static const std::regex loopback_origin(R"(^http://(127\.0\.0\.1|localhost):[0-9]{1,5}$)");
  std::string admitted;
  std::istringstream words(extra_connect);
  for (std::string word; words >> word;) {
    // The whole word has to match, so no semicolon can slip in and start another directive.
    if (std::regex_match(word, loopback_origin)) admitted += " " + word;
  }
  std::string policy = content_security_policy(bridge_port);
  if (admitted.empty()) return policy;
  const auto at = policy.find("connect-src");
  if (at == std::string::npos) return policy;
  const auto end = policy.find(';', at);
  // The sources go in before the semicolon that closes connect-src, or at the end of the policy
  // when it is the last directive. Each admitted word brings its own leading space.
  policy.insert(end == std::string::npos ? policy.size() : end, admitted);
  return policy;
}

ShellConfig build_shell_config(const std::vector<util::EmbeddedFile>& files) {
  const util::EmbeddedFile* shell_file = nullptr;
  // Only collected here, since a capability file may precede /shell.json in the list.
  std::vector<const util::EmbeddedFile*> capability_files;
  for (const auto& f : files) {
    if (f.name == "/shell.json") shell_file = &f;
    else if (f.name.starts_with("/capabilities/")) capability_files.push_back(&f);
  }
  if (!shell_file) throw std::runtime_error("configuration file /shell.json is missing");
  Json shell = parse_file(*shell_file);

  ShellConfig config;
  config.product_name = shell.at("productName").get<std::string>();
  config.version = shell.at("version").get<std::string>();
  config.identifier = shell.at("identifier").get<std::string>();
  // Has to be set before the fill calls below, which read config.settings.
  config.settings = shell.value("settings", Json::object());
  config.csp_directives = shell.at("contentSecurityPolicy");
  for (const auto& w : shell.at("windows")) {
    config.windows.push_back({w.at("label"), w.at("url"), w.at("title"), w.at("width"), w.at("height")});
  }
  const Json& updater = shell.value("updater", Json::object());
  for (const auto& e : updater.value("endpoints", Json::array()))
    config.updater_endpoints.push_back(fill(e.get<std::string>(), config.settings, {}));
  config.updater_pubkey = updater.value("pubkey", "");

  const Json& sets = shell.value("permissionSets", Json::object());
  for (const auto* f : capability_files) {
    Json cap = parse_file(*f);
    std::vector<std::string> granted;
    for (const auto& p : cap.at("permissions")) {
      std::string name = p.is_object() ? p.at("permission").get<std::string>() : p.get<std::string>();
      // "set:core" looks up "core" in permissionSets. Expansion goes one level deep: members are
      // granted as written, even one that itself begins with "set:".
      if (name.starts_with("set:")) {
        auto set = sets.find(name.substr(4));
        if (set == sets.end())
          throw std::runtime_error("configuration file " + std::string(f->name) + ": unknown set " + name);
        for (const auto& member : *set) granted.push_back(member.get<std::string>());
      } else {
        granted.push_back(name);
      }
    }
    // Every window gets every command of the file: two windows and three commands make six grants.
    for (const auto& window : cap.at("windows"))
      for (const auto& command : granted) config.permissions.grant(window.get<std::string>(), command);
    for (const auto& pattern : cap.value("openerScope", Json::array()))
      config.opener_scope.push_back(fill(pattern.get<std::string>(), config.settings, {}));
  }
  return config;
}

ShellConfig build_generated_context() {
  return build_shell_config(util::embedded_files(quarn_config_files, quarn_config_files_count));
}

}  // namespace quarn::shell
