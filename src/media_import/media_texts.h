#pragma once
// The sentences the media commands answer with. Failures never name a path:
// the operating system's own texts name only the error.
#include <string_view>

namespace quarn::media_import {

inline constexpr std::string_view kNotAFile = "Not a file.";
inline constexpr std::string_view kUnsupportedFileType = "File type is not supported.";
inline constexpr std::string_view kInvalidFileName = "Invalid file name.";
inline constexpr std::string_view kInvalidMediaPath = "Invalid media path.";
inline constexpr std::string_view kMediaFileNotFound = "Media file not found.";
inline constexpr std::string_view kFileTooLarge = "File is too large. The limit is 512 MB.";

// Sent to every window, payload null, after files were dropped on a window.
inline constexpr std::string_view kMediaFileDropEvent = "quarn-media-file-drop";

inline constexpr std::string_view kImportDialogTitle = "Import media";
inline constexpr std::string_view kImportFilterName = "Media";

}  // namespace quarn::media_import
