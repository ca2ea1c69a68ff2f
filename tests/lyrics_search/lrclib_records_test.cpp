/*
 * Checks the two steps that turn a lyrics service answer into search results: parsing a JSON body
 * into records, then mapping those records to trimmed, cut and capped results. Three of the tests
 * build a body from record(), spoil chosen fields, dump it to text and send it through map_body(),
 * so both steps run together. The others cover refusal by the parser, harmless oddities it
 * accepts, and the key order of the JSON written for the caller.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lyrics_search/lrclib_records.h"

namespace quarn::lyrics_search {
namespace {

// A body the parser refuses is reported as a failure here but still yields an empty list, so the
// calling test carries on to its own checks.
std::vector<LyricsSearchResult> map_body(const std::string& body) {
  auto records = parse_lrclib_records(body);
  EXPECT_TRUE(records.has_value()) << body;
  return records ? map_lrclib_records(*records) : std::vector<LyricsSearchResult>{};
}

// Every field the mapping needs is filled in, so a test can spoil one field and know that it alone
// decides the outcome.
nlohmann::json record(int id) {
  return {{"id", id},
          {"trackName", "Song " + std::to_string(id)},
          {"artistName", "Artist"},
          {"albumName", "Album"},
          {"plainLyrics", "Line one\nLine two"},
          {"syncedLyrics", "[00:01.00] Line one"},
          {"duration", 201.5}};
}

TEST(LyricsRecordMapping, KeepsFirstFiveCompleteRecordsInOrder) {
  nlohmann::json body = nlohmann::json::array();
  for (int id = 1; id <= 7; ++id) body.push_back(record(id));
  body[1].erase("plainLyrics");

  auto results = map_body(body.dump());
  std::vector<std::int64_t> ids;
  for (const auto& r : results) ids.push_back(r.id);
  // Index 1 held id 2, so six complete records remain. The limit of five counts complete records
  // only: id 6 still gets in, and id 7 is cut off.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3, 4, 5, 6}));
}

TEST(LyricsRecordMapping, DropsIncompleteRecords) {
  struct Case {
    const char* name;
    const char* field;
    std::optional<nlohmann::json> value;  // nothing: the field is left out
  };
  const Case cases[] = {
      {"no id", "id", std::nullopt},
      {"null id", "id", nlohmann::json(nullptr)},
      {"no track", "trackName", std::nullopt},
      {"null track", "trackName", nlohmann::json(nullptr)},
      {"blank track", "trackName", " \t "},
      {"no artist", "artistName", std::nullopt},
      {"blank artist", "artistName", "\n"},
      {"no lyrics", "plainLyrics", std::nullopt},
      {"empty lyrics", "plainLyrics", ""},
      {"unicode-blank lyrics", "plainLyrics", "\xC2\xA0\xE3\x80\x80"},
  };
  for (const auto& c : cases) {
    nlohmann::json incomplete = record(1);
    if (c.value)
      incomplete[c.field] = *c.value;
    else
      incomplete.erase(c.field);
    // The complete second record shows that a missing, null or blank field costs just its own
    // record, not the whole body.
    nlohmann::json body = {incomplete, record(2)};
    auto results = map_body(body.dump());
    ASSERT_EQ(results.size(), 1u) << c.name;
    EXPECT_EQ(results[0].id, 2) << c.name;
  }
}

TEST(LyricsRecordMapping, TrimsCutsAndLeavesBlankAlbumNull) {
  nlohmann::json blank_album = record(1);
  blank_album["albumName"] = "   ";
  nlohmann::json no_album = record(2);
  no_album.erase("albumName");
  nlohmann::json long_fields = record(3);
  // Trimming has to come before cutting: a cut to 200 bytes first would count the two leading
  // spaces and leave 198 letters, not 200.
  long_fields["trackName"] = "  " + std::string(250, 't') + "  ";
  long_fields["artistName"] = std::string(199, 'a') + "\xE2\x82\xAC";  // 202 bytes, cut inside the euro
  long_fields["albumName"] = "\tHymns  ";
  // Without its newlines the text is 19,998 + 3 = 20,001 bytes. The euro sign is dropped whole,
  // since a cut inside its three bytes would leave invalid UTF-8.
  long_fields["plainLyrics"] = "\n\n" + std::string(19'998, 'l') + "\xE2\x82\xAC" + "\n";

  auto results = map_body(nlohmann::json{blank_album, no_album, long_fields}.dump());
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[0].album.has_value());
  EXPECT_FALSE(results[1].album.has_value());
  EXPECT_EQ(results[2].title, std::string(200, 't'));
  EXPECT_EQ(results[2].artist, std::string(199, 'a'));
  EXPECT_EQ(results[2].album, "Hymns");
  EXPECT_EQ(results[2].lyrics, std::string(19'998, 'l'));
}

TEST(LyricsRecordMapping, AnswersKeysInFixedOrder) {
  LyricsSearchResult with_album{42, "Amazing Grace", "John Newton", "Olney Hymns", "Amazing grace"};
  LyricsSearchResult without_album{7, "T", "A", std::nullopt, "L"};
  // Comparing the dumped text makes key order part of the check; a default nlohmann::json object
  // would sort its keys and put album first.
  EXPECT_EQ(to_json(std::vector{with_album, without_album}).dump(),
            R"([{"id":42,"title":"Amazing Grace","artist":"John Newton","album":"Olney Hymns","lyrics":"Amazing grace"},)"
            R"({"id":7,"title":"T","artist":"A","album":null,"lyrics":"L"}])");
}

// Unlike a missing or null field, a value of the wrong type, such as a string id or a numeric
// trackName, makes the parser refuse the entire body.
TEST(LyricsRecordMapping, RefusesBodiesThatAreNotArraysOfRecords) {
  const char* bodies[] = {
      "",
      "not json",
      R"({"id":1})",
      R"("[]")",
      "[1, 2]",
      R"([{"id":"1","trackName":"a","artistName":"b","plainLyrics":"c"}])",
      R"([{"id":1.5,"trackName":"a","artistName":"b","plainLyrics":"c"}])",
      R"([{"id":1,"trackName":5,"artistName":"b","plainLyrics":"c"}])",
      R"([{"id":1,"trackName":"a","artistName":"b","plainLyrics":["c"]}])",
      "[{\"id\":1,\"trackName\":\"\xFF\"}]",  // not UTF-8
      "[{}",
  };
  for (const char* body : bodies) EXPECT_FALSE(parse_lrclib_records(body).has_value()) << body;
}

TEST(LyricsRecordMapping, AcceptsEmptyArraysNullsAndUnknownFields) {
  EXPECT_TRUE(map_body("[]").empty());
  auto results = map_body(
      R"([{"id":9,"trackName":"a","artistName":"b","albumName":null,"plainLyrics":"c","instrumental":false,"extra":{"x":[1]}}])");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].id, 9);
  EXPECT_FALSE(results[0].album.has_value());
}

}  // namespace
}  // namespace quarn::lyrics_search
