#pragma once
// GET /asset/<percent-encoded absolute path>: a file of the media folder.
// A path is served only when the file it names, with every symbolic link
// resolved, is a regular file inside the canonical media folder.
#include <filesystem>
#include <string_view>

#include "shell/bridge/responses.h"

namespace quarn::shell::bridge {

inline constexpr std::string_view kMediaPrefix = "/asset/";

// Component-wise: /x/media/a is inside /x/media, /x/media2/a is not.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

// `encoded` is the target path after kMediaPrefix.
http::message_generator serve_media(const Request& request, std::string_view encoded,
                                    const BridgeContext& context);

}  // namespace quarn::shell::bridge
