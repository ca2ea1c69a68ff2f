/*
 * Maps a path to a Content-Type by its extension, with one table for pages and one for media. Both
 * public functions go through look_up, which lower-cases the extension and scans the given table.
 * The tables differ on purpose of use: "a.mp4" has a video type as media but is
 * application/octet-stream as a page. The returned views point at string literals, so they stay
 * valid for the whole run.
 */
#include "shell/bridge/content_types.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quarn::shell::bridge {
namespace {

struct TypeEntry {
  std::string_view extension;
  std::string_view type;
};

constexpr TypeEntry kPageTypes[] = {
    {"html", "text/html; charset=utf-8"},     {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"}, {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},              {"svg", "image/svg+xml"},
    {"png", "image/png"},                      {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},                    {"woff", "font/woff"},
    {"woff2", "font/woff2"},                   {"ttf", "font/ttf"},
    {"ico", "image/x-icon"},                   {"webp", "image/webp"},
    {"map", "application/json"},               {"txt", "text/plain; charset=utf-8"},
};

constexpr TypeEntry kMediaTypes[] = {
    {"mp4", "video/mp4"},       {"webm", "video/webm"},  {"mov", "video/quicktime"},
    {"mkv", "video/x-matroska"}, {"mp3", "audio/mpeg"},   {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},       {"m4a", "audio/mp4"},    {"aac", "audio/aac"},
    {"flac", "audio/flac"},     {"png", "image/png"},    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},     {"gif", "image/gif"},    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},   {"bmp", "image/bmp"},
};

constexpr std::string_view kUnknownType = "application/octet-stream";

std::string lower_extension(std::string_view path) {
  // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
  // "v1.2/readme" gives none, while "v1.2/Photo.JPG" gives "jpg".
  auto slash = path.find_last_of('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  // std::tolower is undefined for negative values, so bytes above 127 must pass as unsigned char.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

template <std::size_t N>
std::string_view look_up(const TypeEntry (&table)[N], std::string_view path) {
  auto ext = lower_extension(path);
  for (const auto& entry : table)
    if (entry.extension == ext) return entry.type;
  // Also reached with an empty extension, from a name with no dot or a trailing one, since no
  // table row is empty.
  return kUnknownType;
}

}  // namespace

std::string_view page_content_type(std::string_view path) { return look_up(kPageTypes, path); }
std::string_view media_content_type(std::string_view path) { return look_up(kMediaTypes, path); }

}  // namespace quarn::shell::bridge
