#pragma once
// The query string of a search request.
#include <optional>
#include <string>
#include <string_view>

namespace quarn::lyrics_search {

// Every byte but ASCII letters, digits and "-._~" becomes %XX (upper-case hex).
std::string percent_encode(std::string_view text);

// "track_name=<title>&artist_name=<artist>" when an artist is given and not
// blank, else "q=<title>". Both texts are trimmed before encoding.
std::string search_query(std::string_view title, const std::optional<std::string>& artist);

}  // namespace quarn::lyrics_search
