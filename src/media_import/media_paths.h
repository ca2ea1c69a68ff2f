#pragma once
// Turning a stored relative path back into a file the web view may load, and
// naming the media folder. Nothing outside the media folder is ever answered.
#include <filesystem>
#include <string>
#include <variant>

#include "media_import/import_media_file.h"
#include "shell/outcome.h"

namespace quarn::media_import {

// True for a relative path made only of plain names and ".", after
// backslashes became slashes and the text was trimmed: no leading slash, no
// drive or network prefix, no "..".
bool is_acceptable_relative_media_path(std::string_view normalised);

// 8-4-4-4-12 hexadecimal digits, version digit 1-8, variant digit 8, 9, a or b:
// the names of the folders imports and slide images are kept in.
bool is_uuid(std::string_view text);

// True when `inner` is `outer` or lies below it, both canonical, compared by
// component (so "/media-old" is not inside "/media").
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Backslashes to forward slashes, then ASCII white space trimmed at both ends.
std::string normalise_relative_media_path(std::string_view relative_path);

// The canonical absolute path of a regular file inside the canonical media folder.
shell::Outcome resolve_media_path(std::string_view relative_path,
                                  const MediaFolderSource& media_folder = default_media_folder);

// The most paths one resolve_media_paths call takes; a longer list is sent in parts.
inline constexpr std::size_t kMaxResolvedPathsPerCall = 5000;

// resolve_media_path for each path, with the media folder canonicalised once:
// an array of the same length holding each canonical path, or null where that
// path is refused or its file is missing. Fails as a whole only when the media
// folder itself cannot be made or read.
shell::Outcome resolve_media_paths(const std::vector<std::string>& relative_paths,
                                   const MediaFolderSource& media_folder = default_media_folder);

// The media folder's path as it is (not canonicalised), created first.
shell::Outcome media_data_dir(const MediaFolderSource& media_folder = default_media_folder);

}  // namespace quarn::media_import
