#pragma once
// The embedded UI: "/" is "/index.html"; any other path the pack holds is
// served as it stands; everything else is 404.
#include <string_view>

#include "shell/bridge/responses.h"

namespace quarn::shell::bridge {

// `path` is the decoded target path.
http::message_generator serve_page(const Request& request, std::string_view path,
                                   const BridgeContext& context);

}  // namespace quarn::shell::bridge
