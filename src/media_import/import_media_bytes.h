#pragma once
// The import of one file the page holds as bytes (a file chosen in the page's
// own file input has no path the host could open). It takes the same names,
// the same nine extensions and the same temporary-name-then-rename write as
// the import of a path, and refuses before anything is written.
#include <cstdint>
#include <span>
#include <string_view>

#include "media_import/import_media_file.h"

namespace quarn::media_import {

// The largest file taken from the page: the bytes sit in memory twice (the
// frame and the argument) while they are written.
inline constexpr std::uint64_t kMaxImportBytes = 512ull * 1024 * 1024;

// Which of the three kinds a caller takes (the background-audio form takes
// audio only, so a picture picked there is refused before it is copied).
enum class MediaKind { image, video, audio };
struct AcceptedKinds {
  bool image = true, video = true, audio = true;
  bool takes(MediaKind kind) const;
};

// The kind of a lower-case media extension.
MediaKind media_kind_of(std::string_view lower_case_extension);

// Writes `bytes` to <media folder>/<new uuid>/<file_name>. The name must be a
// plain file name (no folder part); a refusal or a failed write leaves
// nothing behind, not even the new folder.
ImportResult import_media_bytes(std::string_view file_name, std::span<const std::uint8_t> bytes,
                                AcceptedKinds accepted = {},
                                const MediaFolderSource& media_folder = default_media_folder,
                                std::uint64_t max_bytes = kMaxImportBytes);

}  // namespace quarn::media_import
