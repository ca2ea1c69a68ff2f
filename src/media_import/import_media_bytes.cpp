/*
 * Stores bytes handed over by the page as a file in a new folder of its own under the media
 * folder. Name, extension, accepted kind, size and signature are checked in that order, then the
 * folder is made and the bytes are written through its descriptor. From the moment the new folder
 * exists, a failure is kept in a variable first, so that one place can remove the folder before
 * the error is returned.
 */
#include "media_import/import_media_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "media_import/file_signature.h"
#include "media_import/media_file_copy.h"
#include "media_import/media_texts.h"
#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::media_import {
namespace fs = std::filesystem;
namespace {

// Longest name most Linux file systems store, in bytes.
constexpr std::size_t kMaxFileNameBytes = 255;

// The explicit length 3 keeps the NUL in the searched set; a plain literal would end before it.
// The limit counts bytes, so 255 pass and 256 do not.
bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameBytes || name == "." || name == "..") return false;
  // A backslash is refused too: on the operator's other computers it is a
  // folder separator, and the relative path travels with backups and sync.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

bool AcceptedKinds::takes(MediaKind kind) const {
  switch (kind) {
    case MediaKind::image:
      return image;
    case MediaKind::video:
      return video;
    case MediaKind::audio:
      return audio;
  }
  return false;
}

// Anything not listed counts as an image, so callers must first check that the extension is a
// supported one.
MediaKind media_kind_of(std::string_view extension) {
  if (extension == "mp4" || extension == "webm") return MediaKind::video;
  if (extension == "mp3" || extension == "m4a") return MediaKind::audio;
  return MediaKind::image;
}

ImportResult import_media_bytes(std::string_view file_name, std::span<const std::uint8_t> bytes,
                                AcceptedKinds accepted, const MediaFolderSource& media_folder,
                                std::uint64_t max_bytes) {
  // Every check comes before the first write.
  if (!is_plain_file_name(file_name) || !is_valid_utf8(file_name)) return std::string(kInvalidFileName);
  const auto extension = file_name_extension(file_name);
  if (!extension || !is_media_extension(*extension)) return std::string(kUnsupportedFileType);
  // Lower case is used for the lookups only; the stored file keeps the name as given, so "A.PNG"
  // stays "A.PNG".
  const std::string lower = ascii_lower(*extension);
  if (!accepted.takes(media_kind_of(lower))) return std::string(kUnsupportedFileType);
  // A file of exactly max_bytes is accepted.
  if (bytes.size() > max_bytes) return std::string(kFileTooLarge);
  // Empty input matches no signature, so it is refused here too.
  if (!bytes_match_media_kind(media_mime_type(lower), bytes)) {
    return contents_do_not_match_text(file_name, lower);
  }

  const fs::path media = media_folder();
  std::error_code ec;
  fs::create_directories(media, ec);
  if (ec) return util::os_error_text(ec);

  const std::string folder = new_uuid_v4();
  const fs::path folder_path = media / folder;
  // Unlike create_directories, mkdir fails when the folder already exists, so success means that
  // this call made it and may remove it again.
  if (::mkdir(folder_path.c_str(), 0755) != 0) return util::os_error_text(errno);
  util::UniqueFd folder_fd(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  std::optional<std::string> failure;
  if (!folder_fd)
    failure = util::os_error_text(errno);
  else
    failure = write_into_folder(bytes, folder_fd.get(), std::string(file_name));
  if (failure) {
    // The write removed its temporary file; the folder was made for it alone.
    folder_fd.reset();
    ::rmdir(folder_path.c_str());
    return *failure;
  }
  // The path is relative to the media folder and uses a forward slash.
  return ImportedMedia{folder + "/" + std::string(file_name), std::string(file_name),
                       std::string(media_mime_type(lower))};
}

}  // namespace quarn::media_import
