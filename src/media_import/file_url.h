#pragma once
// A file chooser may name a chosen file as a file URL instead of a path.
#include <filesystem>
#include <optional>
#include <string_view>

namespace quarn::media_import {

// "file:///a/b%20c.png" or "file://localhost/a/b.png" -> "/a/b c.png".
// Anything else (another scheme, another host, a bad escape, an escaped NUL)
// has no path.
std::optional<std::filesystem::path> file_url_to_path(std::string_view url);

}  // namespace quarn::media_import
