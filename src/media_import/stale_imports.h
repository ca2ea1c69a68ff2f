#pragma once
// The clean-up of what an import killed part-way leaves in the media folder.
// An import makes a folder named by a fresh UUID, writes the file there under
// a temporary name and renames it once complete; a SIGKILL in between leaves
// the temporary file (as large as the copy so far) in a folder no row names,
// and nothing ever writes to that folder again.
#include <cstddef>
#include <filesystem>

namespace quarn::media_import {

// Removes the temporary file (a regular file under that exact name) from each
// folder directly in `media` whose name is a UUID, then that folder when
// nothing else is in it. Answers how many temporary files were removed.
// Nothing else is touched: not other names, not links, not other folders.
// Runs at start, before any window can begin an import.
std::size_t remove_stale_import_files(const std::filesystem::path& media);

}  // namespace quarn::media_import
