#pragma once
// Content-Type by file extension, for the embedded UI and for media files.
// An extension neither table knows is sent as application/octet-stream (and
// nosniff keeps the browser from guessing).
#include <string_view>

namespace quarn::shell::bridge {

std::string_view page_content_type(std::string_view path);
std::string_view media_content_type(std::string_view path);

}  // namespace quarn::shell::bridge
