/*
 * Builds the query string of a search by trimming both texts, choosing between a fielded and a
 * free search, and encoding the values byte by byte. Parameter names and separators are added
 * unencoded, so an "&" in a title cannot start a new parameter.
 */
#include "lyrics_search/query_encoding.h"

#include <cstdint>

#include "lyrics_search/text_limits.h"

namespace quarn::lyrics_search {
namespace {

bool is_unreserved(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
         b == '.' || b == '_' || b == '~';
}

}  // namespace

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    // Unsigned, so that bytes above 0x7F give a valid table index: 0xC3 splits into 12 and 3 and
    // becomes "%C3".
    auto b = static_cast<std::uint8_t>(c);
    if (is_unreserved(b)) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string search_query(std::string_view title, const std::optional<std::string>& artist) {
  std::string_view trimmed_title = trim(title);
  std::string_view trimmed_artist = artist ? trim(*artist) : std::string_view{};
  if (!trimmed_artist.empty())
    return "track_name=" + percent_encode(trimmed_title) + "&artist_name=" + percent_encode(trimmed_artist);
  return "q=" + percent_encode(trimmed_title);
}

}  // namespace quarn::lyrics_search
