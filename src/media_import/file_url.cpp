/*
 * Turns a local file URL into a path in two passes: first the scheme and host are checked and cut
 * off, then the rest is percent-decoded into bytes. A URL that breaks a rule gives no path at all,
 * never a partly decoded one.
 */
#include "media_import/file_url.h"

#include <string>

#include "media_import/media_types.h"

namespace quarn::media_import {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::filesystem::path> file_url_to_path(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() < kScheme.size() || ascii_lower(url.substr(0, kScheme.size())) != kScheme) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string host = ascii_lower(rest.substr(0, slash));
  if (!host.empty() && host != "localhost") return std::nullopt;
  // The slash stays, so the path is absolute. Only a literal "?" or "#" is refused below; a name
  // containing one arrives as %3F or %23 and is decoded.
  std::string_view encoded = rest.substr(slash);
  // A query or fragment is not part of a file's name.
  if (encoded.find_first_of("?#") != std::string_view::npos) return std::nullopt;

  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      decoded.push_back(encoded[i]);
      continue;
    }
    // Both digits must exist: "%4" at the end of the text is refused before reading past it.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = hex_value(encoded[i + 1]), low = hex_value(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    // A NUL would end the path early in system calls that take C strings.
    if (byte == '\0') return std::nullopt;
    decoded.push_back(byte);
    // Skips the two digits; the loop's own step skips the percent sign.
    i += 2;
  }
  return std::filesystem::path(decoded);
}

}  // namespace quarn::media_import
