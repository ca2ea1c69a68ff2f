#include "media_import/stale_imports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "media_import/media_file_copy.h"
#include "media_import/media_paths.h"
#include "util/unique_fd.h"

namespace quarn::media_import {
namespace fs = std::filesystem;

std::size_t remove_stale_import_files(const fs::path& media) {
  util::UniqueFd media_fd(::open(media.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!media_fd) return 0;
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(media, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_uuid(name)) continue;
    // Opened without following a link, so a link planted under a UUID name
    // never carries the removal elsewhere.
    util::UniqueFd folder(::openat(media_fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) continue;
    struct stat partial{};
    if (::fstatat(folder.get(), kPartialFileName, &partial, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(partial.st_mode))
      continue;
    if (::unlinkat(folder.get(), kPartialFileName, 0) != 0) continue;
    ++removed;
    folder.reset();
    ::unlinkat(media_fd.get(), name.c_str(), AT_REMOVEDIR);  // fails, as it should, when the folder holds more
  }
  return removed;
}

}  // namespace quarn::media_import
