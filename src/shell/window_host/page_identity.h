#pragma once
// Which pages a window may show, and the script that tells our own pages who
// they are. The label and secret reach only a top-level document of the bridge
// origin: sub-frames (embedded videos) and pages of other origins never see them.
#include <string>
#include <string_view>

namespace quarn::shell::window_host {

struct BridgeAddress {
  std::string origin;     // "http://localhost:17891"
  std::string host;       // "localhost:17891"
  std::string base_url;   // origin + path, always ending in "/"
};

// Accepts "http://host[:port][/path]". Throws std::invalid_argument otherwise.
BridgeAddress parse_bridge_address(std::string_view base_url);

// A relative page ("output-desktop.html", "/index.html") resolved against the
// bridge, or an absolute URL of the bridge origin as it stands. Throws
// std::invalid_argument for every other address.
std::string resolve_page_url(const BridgeAddress& bridge, std::string_view url);

// The script added to every new document of one window's target.
std::string identity_script(const BridgeAddress& bridge, std::string_view label,
                            std::string_view secret);

}  // namespace quarn::shell::window_host
