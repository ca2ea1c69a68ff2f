/*
 * Decides from a file name's extension whether it is a media type and which MIME type it has, and
 * writes import records as JSON. Extensions keep their case until ascii_lower is applied, which
 * the MIME lookup leaves to its caller.
 */
#include "media_import/media_types.h"

#include <algorithm>
#include <utility>

#include "shell/sql/utf8.h"

namespace quarn::media_import {
namespace {

// This table is separate from MEDIA_EXTENSIONS. An extension added only there would be accepted
// but get the fallback MIME type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kMimeTypes = {{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"mp3", "audio/mpeg"},
    {"m4a", "audio/mp4"},
}};

}  // namespace

bool is_valid_utf8(std::string_view text) {
  // The SQL layer's repair leaves valid text exactly as it was.
  return shell::sql::valid_utf8(text) == text;
}

std::optional<std::string> file_name_extension(std::string_view file_name) {
  if (file_name == "..") return std::nullopt;
  const auto dot = file_name.rfind('.');
  // The last dot counts, so "a.tar.gz" gives "gz", while "name", ".png" and "name." give nothing.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == file_name.size()) return std::nullopt;
  std::string_view extension = file_name.substr(dot + 1);
  if (!is_valid_utf8(extension)) return std::nullopt;
  return std::string(extension);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only A to Z change; the bytes of multi-byte UTF-8 characters lie outside that range and stay
    // as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_media_extension(std::string_view extension) {
  const std::string lower = ascii_lower(extension);
  return std::find(MEDIA_EXTENSIONS.begin(), MEDIA_EXTENSIONS.end(), lower) != MEDIA_EXTENSIONS.end();
}

std::string_view media_mime_type(std::string_view lower_case_extension) {
  for (const auto& [extension, mime] : kMimeTypes) {
    // The comparison is exact, so "PNG" would miss its entry and get the fallback.
    if (extension == lower_case_extension) return mime;
  }
  return "application/octet-stream";
}

shell::Json write_imported_media_list(const std::vector<ImportedMedia>& list) {
  shell::Json out = shell::Json::array();
  for (const auto& item : list) {
    shell::Json record = shell::Json::object();
    record["relativePath"] = item.relative_path;
    record["fileName"] = item.file_name;
    record["mimeType"] = item.mime_type;
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace quarn::media_import
