#pragma once
// Trimming and byte limits for the texts of a lyrics search. Limits count bytes
// of UTF-8, and a cut never splits a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace quarn::lyrics_search {

inline constexpr std::size_t kQueryTextMaxBytes = 200;
inline constexpr std::size_t kResultFieldMaxBytes = 200;
inline constexpr std::size_t kLyricsMaxBytes = 20'000;

// Drops leading and trailing white space (ASCII and the Unicode blanks such as
// U+00A0 and U+3000, which pasted titles often carry).
std::string_view trim(std::string_view text);

// The trimmed text, cut at the last UTF-8 character boundary at or below
// limit_bytes when it is longer.
std::string trim_and_truncate(std::string_view text, std::size_t limit_bytes);

}  // namespace quarn::lyrics_search
