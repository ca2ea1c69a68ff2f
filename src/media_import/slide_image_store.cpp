/*
 * Stores one slide image below the media folder at a path the caller chooses within a fixed
 * pattern. The path, the declared MIME type, the size and the leading content are checked before
 * the disk is touched. Then the folder is made, resolved and opened, and the bytes are written
 * through write_into_folder. The answer is the path relative to the media folder.
 */
#include "media_import/slide_image_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "media_import/file_signature.h"
#include "media_import/media_file_copy.h"
#include "media_import/media_paths.h"
#include "media_import/media_types.h"
#include "util/os_error.h"
#include "util/unique_fd.h"

namespace quarn::media_import {
namespace fs = std::filesystem;
namespace {

std::string_view extension_of_mime(std::string_view mime_type) {
  // The match is exact, and any other type gives an empty view, which save_slide_image refuses.
  if (mime_type == "image/jpeg") return "jpg";
  if (mime_type == "image/png") return "png";
  if (mime_type == "image/webp") return "webp";
  if (mime_type == "image/gif") return "gif";
  return {};
}

}  // namespace

std::optional<std::string> slide_image_path_extension(std::string_view path) {
  const auto first = path.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = path.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view workspace = path.substr(0, first);
  const std::string_view deck = path.substr(first + 1, second - first - 1);
  const std::string_view file = path.substr(second + 1);
  if (!is_uuid(workspace) || !is_uuid(deck)) return std::nullopt;
  // The name is "s-", a 36-character UUID, a dot and an extension. That puts the dot at 2 + 36 =
  // 38 and the extension at 39, and the shortest length let through is 40.
  if (file.size() < 2 + 36 + 2 || file.substr(0, 2) != "s-" || !is_uuid(file.substr(2, 36)) || file[38] != '.')
    return std::nullopt;
  const std::string extension = ascii_lower(file.substr(39));
  // Because the extension must equal one of these words, a further slash in the path cannot get
  // through; the two folders are UUIDs, so neither can be "..".
  if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "webp" || extension == "gif")
    return extension;
  return std::nullopt;
}

bool bytes_match_image_type(std::string_view mime_type, const std::vector<std::uint8_t>& bytes) {
  return mime_type.starts_with("image/") && bytes_match_media_type(mime_type, bytes);
}

shell::Outcome save_slide_image(std::string_view path, std::string_view mime_type,
                                const std::vector<std::uint8_t>& bytes, const MediaFolderSource& media_folder) {
  const auto extension = slide_image_path_extension(path);
  if (!extension) return shell::Outcome::failure(std::string(kSlideImageInvalidPath));
  const std::string_view expected = extension_of_mime(mime_type);
  // JPEG has two spellings but extension_of_mime answers only "jpg", so "jpeg" needs its own case.
  // A ".png" path sent with "image/jpeg" is refused.
  const bool extension_fits = *extension == expected || (*extension == "jpeg" && expected == "jpg");
  if (expected.empty() || !extension_fits) return shell::Outcome::failure(std::string(kSlideImageWrongType));
  if (bytes.size() > kSlideImageMaxBytes) return shell::Outcome::failure(std::string(kSlideImageTooLarge));
  if (!bytes_match_image_type(mime_type, bytes)) return shell::Outcome::failure(std::string(kSlideImageWrongType));

  // The checked path has exactly two slashes, so this leaves both UUID folders in folder_part and
  // the "s-" name in file_name, with its letter case kept.
  const auto last_slash = path.rfind('/');
  const std::string folder_part(path.substr(0, last_slash));
  const std::string file_name(path.substr(last_slash + 1));

  const fs::path media = media_folder();
  std::error_code ec;
  fs::create_directories(media / kSlideImageFolder / folder_part, ec);
  if (ec) return shell::Outcome::failure(util::os_error_text(ec));
  // Both paths are canonicalised only after the folders exist, and both must be, since lies_inside
  // compares components as they stand.
  const fs::path canonical_media = fs::canonical(media, ec);
  if (ec) return shell::Outcome::failure(util::os_error_text(ec));
  const fs::path folder = fs::canonical(media / kSlideImageFolder / folder_part, ec);
  if (ec) return shell::Outcome::failure(util::os_error_text(ec));
  // A link planted inside the media folder must not carry the write elsewhere.
  if (!lies_inside(folder, canonical_media)) return shell::Outcome::failure(std::string(kSlideImageInvalidPath));

  // The later steps work through this descriptor, so they stay in the folder opened here even if
  // its path changes. O_NOFOLLOW makes the open fail if the last component has become a link.
  util::UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder_fd) return shell::Outcome::failure(util::os_error_text(errno));
  // A deck's folder outlives its uploads, so a temporary file left by an
  // interrupted one would block every later upload; uploads run one at a
  // time on the main thread, so none can be in flight here.
  ::unlinkat(folder_fd.get(), kPartialFileName, 0);
  // An image already stored under this name is kept, and the upload fails with the system's
  // message.
  if (auto error = write_into_folder(bytes, folder_fd.get(), file_name)) return shell::Outcome::failure(*error);
  return shell::Outcome::success(std::string(kSlideImageFolder) + "/" + std::string(path));
}

}  // namespace quarn::media_import
