/*
 * Checks stored relative paths and resolves them to canonical files below the media folder. A path
 * is first normalised and judged as text, then joined to the canonical folder and resolved on
 * disk, and the result is compared with the folder again because links may lead elsewhere. The
 * single and the list command share resolve_below and differ in how they report a refusal. The
 * slide image store also uses is_uuid and lies_inside.
 */
#include "media_import/media_paths.h"

#include <filesystem>
#include <variant>

#include "media_import/media_texts.h"
#include "util/os_error.h"

namespace quarn::media_import {
namespace fs = std::filesystem;
namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "C:" and "C:..." name a drive on the systems the library may be shared
// with; such a path is never relative to the media folder.
bool has_drive_prefix(std::string_view path) {
  return path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':';
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23, so index 14
    // starts the third group and index 19 the fourth.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !is_hex(text[i])) return false;
  }
  const char version = text[14];
  // Setting bit 0x20 turns 'A' into 'a' and leaves the digits '8' and '9' unchanged, so one
  // comparison covers both cases.
  const char variant = static_cast<char>(text[19] | 0x20);
  return version >= '1' && version <= '8' &&
         (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

bool lies_inside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    // Every component of outer must match in turn. For outer "/media", "/media/a" passes and
    // "/media-old/a" fails at the second component; equal paths pass because outer simply runs
    // out.
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

std::string normalise_relative_media_path(std::string_view relative_path) {
  std::string text(relative_path);
  for (char& c : text) {
    // This has to come before the check for "..", which splits at forward slashes only: "a\..\b"
    // becomes "a/../b" and is then refused.
    if (c == '\\') c = '/';
  }
  std::size_t begin = 0, end = text.size();
  while (begin < end && is_ascii_space(text[begin])) ++begin;
  while (end > begin && is_ascii_space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool is_acceptable_relative_media_path(std::string_view path) {
  // A network path such as "\\server\x" has become "//server/x" by now, so the leading slash test
  // refuses it as well.
  if (path.empty() || path.front() == '/' || has_drive_prefix(path)) return false;
  std::size_t start = 0;
  // Whole parts are compared, so "a/../b" is refused while "a..b" passes. After a trailing slash,
  // start equals the size and the last part is empty, which is accepted.
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

namespace {

// The media folder made when missing, then canonicalised; an OS error text when it cannot be.
std::variant<fs::path, std::string> canonical_media_folder(const MediaFolderSource& media_folder) {
  const fs::path media = media_folder();
  std::error_code ec;
  // The folder must exist before the next step, since canonical fails on a missing path.
  fs::create_directories(media, ec);
  if (ec) return util::os_error_text(ec);
  fs::path canonical = fs::canonical(media, ec);
  if (ec) return util::os_error_text(ec);
  return canonical;
}

// One stored path below the canonical media folder: its file's canonical path, or the refusal.
shell::Outcome resolve_below(std::string_view relative_path, const fs::path& canonical_media) {
  const std::string path = normalise_relative_media_path(relative_path);
  if (!is_acceptable_relative_media_path(path)) return shell::Outcome::failure(std::string(kInvalidMediaPath));
  std::error_code ec;
  // Resolving follows links and removes "." parts, and it fails when nothing exists at the path.
  const fs::path file = fs::canonical(canonical_media / path, ec);
  if (ec) return shell::Outcome::failure(std::string(kMediaFileNotFound));
  // A link inside the media folder may point anywhere; only where it ends counts.
  if (!lies_inside(file, canonical_media)) return shell::Outcome::failure(std::string(kInvalidMediaPath));
  // A directory ends here, including the media folder itself, which the path "." reaches and which
  // passes the check above.
  if (!fs::is_regular_file(file, ec)) return shell::Outcome::failure(std::string(kMediaFileNotFound));
  return shell::Outcome::success(file.string());
}

}  // namespace

shell::Outcome resolve_media_path(std::string_view relative_path, const MediaFolderSource& media_folder) {
  // A path that could never be below the folder is refused before the folder is touched.
  if (!is_acceptable_relative_media_path(normalise_relative_media_path(relative_path))) {
    return shell::Outcome::failure(std::string(kInvalidMediaPath));
  }
  auto media = canonical_media_folder(media_folder);
  if (auto* error = std::get_if<std::string>(&media)) return shell::Outcome::failure(*error);
  return resolve_below(relative_path, std::get<fs::path>(media));
}

shell::Outcome resolve_media_paths(const std::vector<std::string>& relative_paths,
                                   const MediaFolderSource& media_folder) {
  auto media = canonical_media_folder(media_folder);
  if (auto* error = std::get_if<std::string>(&media)) return shell::Outcome::failure(*error);
  const fs::path& canonical_media = std::get<fs::path>(media);
  shell::Json answers = shell::Json::array();
  for (const auto& relative_path : relative_paths) {
    const shell::Outcome one = resolve_below(relative_path, canonical_media);
    // Any refusal becomes null instead of being left out, so answer number n still belongs to path
    // number n.
    answers.push_back(one.ok() ? one.value() : shell::Json(nullptr));
  }
  return shell::Outcome::success(std::move(answers));
}

shell::Outcome media_data_dir(const MediaFolderSource& media_folder) {
  // If the folder is reached through a link, this text differs from the start of the paths
  // resolve_media_path answers, which are canonical.
  const fs::path media = media_folder();
  std::error_code ec;
  fs::create_directories(media, ec);
  if (ec) return shell::Outcome::failure(util::os_error_text(ec));
  return shell::Outcome::success(media.string());
}

}  // namespace quarn::media_import
