/*
 * Reduces the bridge's address to one normal form, then holds page addresses against it and writes
 * its origin into the identity script. parse_bridge_address comes first: resolve_page_url compares
 * text with the origin it built and relies on that being lower case with no default port. The
 * origin is checked twice, here before a page is opened and again by the script inside each
 * document it runs in.
 */
#include "shell/window_host/page_identity.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace quarn::shell::window_host {
namespace {

bool has_control_or_space(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Without the cast, bytes from 0x80 up could be negative and count as control characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A JSON string doubles as a JavaScript literal, quotes included, so quotes and backslashes in the
// text cannot end it early. dump() throws on invalid UTF-8.
std::string js_string(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

}  // namespace

BridgeAddress parse_bridge_address(std::string_view base_url) {
  constexpr std::string_view scheme = "http://";
  if (base_url.substr(0, scheme.size()) != scheme || has_control_or_space(base_url))
    throw std::invalid_argument("the bridge address must start with http://");
  auto rest = base_url.substr(scheme.size());
  auto slash = rest.find('/');
  std::string host = lower(rest.substr(0, slash));
  std::string path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (host.empty() || host.find_first_of("@\\?#") != std::string::npos)
    throw std::invalid_argument("the bridge address has no usable host");
  // Browsers leave the default port out of an origin.
  if (host.ends_with(":80")) host.resize(host.size() - 3);
  // Relative pages are simply appended to base_url, so it has to end in a slash.
  if (!path.ends_with('/')) path.push_back('/');
  std::string origin = std::string(scheme) + host;
  return BridgeAddress{origin, host, origin + path};
}

std::string resolve_page_url(const BridgeAddress& bridge, std::string_view url) {
  auto refuse = [&] {
    return std::invalid_argument("refusing to open `" + std::string(url) +
                                 "`: a window shows only pages of " + bridge.origin);
  };
  if (url.empty() || has_control_or_space(url)) throw refuse();
  // Protocol-relative ("//evil") and backslash forms would leave our host.
  if (url.starts_with("//") || url.starts_with("\\") || url.starts_with("/\\")) throw refuse();
  auto colon = url.find(':');
  auto first_delimiter = url.find_first_of("/?#");
  // A colon counts as a scheme only before any delimiter: "page.html?t=1:2" is relative, while
  // "mailto:x" is absolute and refused below.
  bool absolute = colon != std::string_view::npos && colon < first_delimiter;
  if (absolute) {
    std::string text = lower(url.substr(0, std::min(url.size(), bridge.origin.size() + 1)));
    if (text == bridge.origin) return bridge.origin + "/";
    if (text == bridge.origin + "/") return std::string(url);
    throw refuse();
  }
  // A leading slash starts at the origin and skips the path in base_url.
  if (url.starts_with('/')) return bridge.origin + std::string(url);
  return bridge.base_url + std::string(url);
}

// The object is frozen and its property fixed, so later scripts in the page can neither alter nor
// replace it.
std::string identity_script(const BridgeAddress& bridge, std::string_view label,
                            std::string_view secret) {
  std::string bridge_ws = "ws://" + bridge.host + "/ipc";
  return "(() => {\n"
         "  if (window.top !== window || location.origin !== " + js_string(bridge.origin) + ") return;\n"
         "  const shell = Object.freeze({label: " + js_string(label) + ", secret: " + js_string(secret) +
         ", bridge: " + js_string(bridge_ws) + "});\n"
         "  Object.defineProperty(window, '__QUARN_SHELL__', {value: shell, writable: false, configurable: false});\n"
         "  Object.defineProperty(window, '__QUARN_DESKTOP__', {value: true, writable: false, configurable: false});\n"
         "})();\n";
}

}  // namespace quarn::shell::window_host
