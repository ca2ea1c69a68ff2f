#pragma once
// The embedded UI: "/" is "/index.html"; any other path the pack holds is
// served as it stands; everything else is 404.
#include <string_view>

#include "shell/bridge/responses.h"

namespace quarn::shell::bridge {

// Whether a path names a build output whose name carries its content hash: a file right
// under /assets/ whose name ends in "-" and eight URL-safe characters before its extension
// (the bundler's [name]-[hash] naming; fixed names such as quarn-shell.js do not).
bool is_hashed_asset(std::string_view path);

// `path` is the decoded target path.
http::message_generator serve_page(const Request& request, std::string_view path,
                                   const BridgeContext& context);

}  // namespace quarn::shell::bridge
