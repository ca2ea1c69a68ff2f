#pragma once
// What an imported file is: its accepted extensions, the MIME type the UI
// plays it as, and the record the import commands answer.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.h"

namespace quarn::media_import {

// In the order the import dialog's filter lists them.
inline constexpr std::array<std::string_view, 9> MEDIA_EXTENSIONS = {
    "png", "jpg", "jpeg", "webp", "gif", "mp4", "webm", "mp3", "m4a"};

// The text after the last "." of a file name. None for a name without a
// ".", a name whose only "." leads it (".png"), "..", a name ending in "."
// and an extension that is not valid UTF-8.
std::optional<std::string> file_name_extension(std::string_view file_name);

std::string ascii_lower(std::string_view text);

// Compares after ASCII lower-casing, so "PNG" is accepted.
bool is_media_extension(std::string_view extension);

// "application/octet-stream" for anything not in the table.
std::string_view media_mime_type(std::string_view lower_case_extension);

bool is_valid_utf8(std::string_view text);

struct ImportedMedia {
  std::string relative_path;  // "<uuid>/<file name>", always a forward slash
  std::string file_name;
  std::string mime_type;
  bool operator==(const ImportedMedia&) const = default;
};

// [{relativePath, fileName, mimeType}, ...] with the keys in that order.
shell::Json write_imported_media_list(const std::vector<ImportedMedia>& list);

}  // namespace quarn::media_import
