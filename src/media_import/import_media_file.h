#pragma once
// The copy of one outside file into the media folder, with its checks.
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "media_import/media_types.h"

namespace quarn::media_import {

// Where the media folder is; resolved afresh on every import, so the data
// folder is never cached.
using MediaFolderSource = std::function<std::filesystem::path()>;

// app_root_dir() / "media".
std::filesystem::path default_media_folder();

// A fresh version-4 UUID as hyphenated lower-case text.
std::string new_uuid_v4();

using ImportResult = std::variant<ImportedMedia, std::string>;  // the record, or why not

// Copies the file at `source` to <media folder>/<new uuid>/<its own name>.
// Links are never followed at the source, and only the nine media
// extensions are taken.
ImportResult import_media_file(const std::filesystem::path& source,
                               const MediaFolderSource& media_folder = default_media_folder);

}  // namespace quarn::media_import
