#pragma once
// The store of pictures placed on custom slides. A picture lives at
// <media folder>/slides/<workspace>/<deck>/s-<image>.<ext>, so it is served by
// the media route and travels in backups with the rest of the media folder.
//   save_slide_image (main thread) {path, mimeType, data: bytes} -> "slides/<path>"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media_import/import_media_file.h"
#include "shell/outcome.h"

namespace quarn::media_import {

inline constexpr std::size_t kSlideImageMaxBytes = 8u * 1024 * 1024;
inline constexpr std::string_view kSlideImageFolder = "slides";

inline constexpr std::string_view kSlideImageWrongType = "Use a JPEG, PNG, WebP, or GIF image";
inline constexpr std::string_view kSlideImageTooLarge = "That image is too large (8 MB max)";
inline constexpr std::string_view kSlideImageInvalidPath = "Invalid slide image path.";

// The lower-case extension of a storage path "<uuid>/<uuid>/s-<uuid>.<ext>"
// (each UUID of version 1-8 and variant 8, 9, a or b), or none.
std::optional<std::string> slide_image_path_extension(std::string_view path);

// True when the bytes begin the way a file of that MIME type does.
bool bytes_match_image_type(std::string_view mime_type, const std::vector<std::uint8_t>& bytes);

// Writes the picture under a temporary name in its deck's folder and gives it
// its real name only once complete; an existing picture is never replaced.
// Answers the path relative to the media folder.
shell::Outcome save_slide_image(std::string_view path, std::string_view mime_type,
                                const std::vector<std::uint8_t>& bytes,
                                const MediaFolderSource& media_folder = default_media_folder);

}  // namespace quarn::media_import
