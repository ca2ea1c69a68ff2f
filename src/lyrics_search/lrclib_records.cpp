/*
 * Turns an LRCLIB answer into search results, and those into JSON for the shell.
 * parse_lrclib_records is strict about types and rejects the whole body for one bad field, while
 * map_lrclib_records merely skips records that lack something needed, then trims and shortens the
 * rest. Absent and null fields pass the first step as empty optionals and are judged in the
 * second.
 */
#include "lyrics_search/lrclib_records.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "lyrics_search/text_limits.h"

namespace quarn::lyrics_search {
namespace {

using nlohmann::json;

// A field read as text: absent or null is empty; any other type fails.
bool read_text(const json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Returns false only for a value that is not an integer or does not fit std::int64_t; an absent or
// null id succeeds and leaves out unset.
bool read_id(const json& object, std::optional<std::int64_t>& out) {
  auto it = object.find("id");
  if (it == object.end() || it->is_null()) return true;
  // The parser stores non-negative integers as unsigned, so the upper bound is checked before the
  // cast: 9223372036854775808 fails here instead of turning negative.
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(value);
    return true;
  }
  // Negative integers pass this test; floating-point numbers do not, so even 3.0 is refused.
  if (!it->is_number_integer()) return false;
  out = it->get<std::int64_t>();
  return true;
}

bool present_and_not_blank(const std::optional<std::string>& text) {
  return text && !trim(*text).empty();
}

}  // namespace

std::optional<std::vector<LrclibRecord>> parse_lrclib_records(std::string_view body) {
  // With exceptions off, malformed text gives a discarded value, which the next line turns into
  // nullopt. An empty array is valid and gives an empty list.
  json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<LrclibRecord> records;
  records.reserve(parsed.size());
  for (const auto& element : parsed) {
    if (!element.is_object()) return std::nullopt;
    LrclibRecord record;
    if (!read_id(element, record.id) || !read_text(element, "trackName", record.trackName) ||
        !read_text(element, "artistName", record.artistName) ||
        !read_text(element, "albumName", record.albumName) ||
        !read_text(element, "plainLyrics", record.plainLyrics))
      return std::nullopt;
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<LyricsSearchResult> map_lrclib_records(const std::vector<LrclibRecord>& records) {
  std::vector<LyricsSearchResult> results;
  for (const auto& record : records) {
    // Tests the results, not the records read, so skipped records do not use up places under
    // kMaxResults.
    if (results.size() == kMaxResults) break;
    // Guards the dereferences below: past this point the id and the three texts are set.
    if (!record.id || !present_and_not_blank(record.trackName) ||
        !present_and_not_blank(record.artistName) || !present_and_not_blank(record.plainLyrics))
      continue;
    LyricsSearchResult result;
    result.id = *record.id;
    result.title = trim_and_truncate(*record.trackName, kResultFieldMaxBytes);
    result.artist = trim_and_truncate(*record.artistName, kResultFieldMaxBytes);
    // The album is the one optional field: a blank one stays unset, and to_json then writes null
    // rather than an empty string.
    if (present_and_not_blank(record.albumName))
      result.album = trim_and_truncate(*record.albumName, kResultFieldMaxBytes);
    result.lyrics = trim_and_truncate(*record.plainLyrics, kLyricsMaxBytes);
    results.push_back(std::move(result));
  }
  return results;
}

shell::Json to_json(const LyricsSearchResult& result) {
  shell::Json out = shell::Json::object();
  out["id"] = result.id;
  out["title"] = result.title;
  out["artist"] = result.artist;
  out["album"] = result.album ? shell::Json(*result.album) : shell::Json(nullptr);
  out["lyrics"] = result.lyrics;
  return out;
}

shell::Json to_json(const std::vector<LyricsSearchResult>& results) {
  // Starting from an array makes an empty result list come out as [] and not null.
  shell::Json out = shell::Json::array();
  for (const auto& result : results) out.push_back(to_json(result));
  return out;
}

}  // namespace quarn::lyrics_search
