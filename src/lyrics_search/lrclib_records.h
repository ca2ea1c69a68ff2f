#pragma once
// What the lyrics service answers and what the command answers with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.h"

namespace quarn::lyrics_search {

// One element of the service's answer as read; fields it lacks (or sends as
// null) stay empty, fields not named here are ignored.
struct LrclibRecord {
  std::optional<std::int64_t> id;
  std::optional<std::string> trackName;
  std::optional<std::string> artistName;
  std::optional<std::string> albumName;
  std::optional<std::string> plainLyrics;
};

// One element of the command's answer.
struct LyricsSearchResult {
  std::int64_t id = 0;
  std::string title;
  std::string artist;
  std::optional<std::string> album;
  std::string lyrics;
};

inline constexpr std::size_t kMaxResults = 5;

// The body as a JSON array of records; nothing when it is not JSON, not an
// array, or an element (or one of the fields read) has the wrong type.
std::optional<std::vector<LrclibRecord>> parse_lrclib_records(std::string_view body);

// The first five complete records (id, title, artist and lyrics present and not
// blank), trimmed and cut to their limits, in the service's order.
std::vector<LyricsSearchResult> map_lrclib_records(const std::vector<LrclibRecord>& records);

// {id, title, artist, album, lyrics}, in that key order.
shell::Json to_json(const LyricsSearchResult& result);
shell::Json to_json(const std::vector<LyricsSearchResult>& results);

}  // namespace quarn::lyrics_search
