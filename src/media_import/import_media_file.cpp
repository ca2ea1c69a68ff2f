#include "media_import/import_media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include <openssl/rand.h>

#include "app/data_folder.h"
#include "media_import/file_signature.h"
#include "media_import/media_file_copy.h"
#include "media_import/media_texts.h"
#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::media_import {
namespace fs = std::filesystem;

fs::path default_media_folder() { return app::app_root_dir() / "media"; }

std::string new_uuid_v4() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
    throw std::runtime_error("the system random source failed");
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

ImportResult import_media_file(const fs::path& source, const MediaFolderSource& media_folder) {
  // 1. The path itself, links not followed: a link, a folder or any other
  // non-regular entry (a pipe would block the copy for ever) is refused.
  struct stat own{};
  if (::lstat(source.c_str(), &own) != 0 || !S_ISREG(own.st_mode)) return std::string(kNotAFile);

  // 2. Its canonical form, whose name is the one the copy keeps.
  std::error_code ec;
  const fs::path canonical = fs::canonical(source, ec);
  if (ec) return util::os_error_text(ec);
  const std::string file_name = canonical.filename().string();

  // 3. and 4. Only the media extensions, and only names the UI can show.
  const auto extension = file_name_extension(file_name);
  if (!extension || !is_media_extension(*extension)) return std::string(kUnsupportedFileType);
  if (!is_valid_utf8(file_name)) return std::string(kInvalidFileName);

  // The source is opened before anything is written, without following a
  // link in case it was swapped for one since step 1, and must still be a
  // regular file whose first bytes are of the kind (picture, video, audio) its
  // name claims.
  util::UniqueFd source_fd(::open(canonical.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!source_fd) return util::os_error_text(errno);
  struct stat opened{};
  if (::fstat(source_fd.get(), &opened) != 0) return util::os_error_text(errno);
  if (!S_ISREG(opened.st_mode)) return std::string(kNotAFile);
  const std::string lower = ascii_lower(*extension);
  std::array<std::uint8_t, kSignatureBytes> start{};
  const ssize_t got = ::pread(source_fd.get(), start.data(), start.size(), 0);
  if (got < 0) return util::os_error_text(errno);
  if (!bytes_match_media_kind(media_mime_type(lower), std::span(start.data(), static_cast<std::size_t>(got)))) {
    return contents_do_not_match_text(file_name, lower);
  }

  // 5. The media folder, with any missing parents.
  const fs::path media = media_folder();
  fs::create_directories(media, ec);
  if (ec) return util::os_error_text(ec);

  // 6. A folder of its own, so equal names never meet.
  const std::string folder = new_uuid_v4();
  const fs::path folder_path = media / folder;
  if (::mkdir(folder_path.c_str(), 0755) != 0) return util::os_error_text(errno);

  // 7. The copy, from the start of the file.
  util::UniqueFd folder_fd(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder_fd) return util::os_error_text(errno);
  if (auto failure = copy_into_folder(source_fd.get(), folder_fd.get(), file_name)) return *failure;

  // 8. The record; the MIME type follows the copy's own extension.
  return ImportedMedia{folder + "/" + file_name, file_name, std::string(media_mime_type(lower))};
}

}  // namespace quarn::media_import
