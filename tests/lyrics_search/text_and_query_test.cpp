/*
 * Runs three tables of cases against the lyrics search helpers: trimming with a byte limit,
 * percent encoding, and building the query string. Each table has its own case struct,
 * parameterised suite and single test body, so a new case is just one more row. Limits count
 * bytes, not characters, and a cut must not split a UTF-8 character. The query table leans on the
 * other rules, as it expects title and artist to come out both trimmed and encoded.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "lyrics_search/query_encoding.h"
#include "lyrics_search/text_limits.h"

namespace quarn::lyrics_search {
namespace {

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string kEuro = "\xE2\x82\xAC";  // three bytes
const std::string kEAcute = "\xC3\xA9";    // two bytes

struct TruncateCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within its table.
  const char* name;
  std::string input;
  std::size_t limit;
  std::string expected;
  // Without this, GoogleTest would describe a case by the raw bytes of the struct instead of its
  // name.
  friend void PrintTo(const TruncateCase& c, std::ostream* os) { *os << c.name; }
};

class LyricsTrimAndTruncate : public testing::TestWithParam<TruncateCase> {};

TEST_P(LyricsTrimAndTruncate, CutsAtCharacterBoundaries) {
  const auto& c = GetParam();
  std::string out = trim_and_truncate(c.input, c.limit);
  EXPECT_EQ(out, c.expected);
  // Checked apart from the comparison, so a row whose expected text is itself over the limit fails
  // too.
  EXPECT_LE(out.size(), c.limit);
}

// The cut falls back to the last whole character. With 19,998 letters and a euro sign the text has
// 20,001 bytes; cutting at 20,000 would keep two of the sign's three bytes, so all three go and
// 19,998 remain. Sixty-seven euro signs are 201 bytes, and under a limit of 200 only 66 of them,
// 198 bytes, fit whole.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, LyricsTrimAndTruncate,
    testing::Values(
        TruncateCase{"short_stays_whole", "  Amazing Grace \n", 200, "Amazing Grace"},
        TruncateCase{"blank_becomes_empty", " \t\r\n ", 200, ""},
        TruncateCase{"unicode_blanks_trimmed", "\xC2\xA0" "Grace\xE3\x80\x80", 200, "Grace"},
        TruncateCase{"inner_blanks_kept", " a  b ", 200, "a  b"},
        TruncateCase{"exact_limit_whole", std::string(200, 'x'), 200, std::string(200, 'x')},
        TruncateCase{"ascii_cut_at_limit", std::string(201, 'x'), 200, std::string(200, 'x')},
        // Trimming happens before the limit is measured.
        TruncateCase{"trim_then_measure", "   " + std::string(200, 'x') + "   ", 200, std::string(200, 'x')},
        // Lyrics of 20,001 bytes whose byte 20,000 lies inside a character.
        TruncateCase{"three_byte_char_dropped", std::string(19'998, 'a') + kEuro, 20'000, std::string(19'998, 'a')},
        TruncateCase{"two_byte_char_dropped", std::string(19'999, 'a') + kEAcute, 20'000, std::string(19'999, 'a')},
        TruncateCase{"char_ending_at_limit_kept", std::string(19'997, 'a') + kEuro + "b", 20'000,
                     std::string(19'997, 'a') + kEuro},
        TruncateCase{"all_multibyte", repeat(kEuro, 67), 200, repeat(kEuro, 66)}),
    [](const auto& info) { return std::string(info.param.name); });

struct EncodeCase {
  const char* name;
  std::string input;
  std::string expected;
  friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
};

class LyricsPercentEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(LyricsPercentEncode, EncodesEveryByteButUnreserved) {
  EXPECT_EQ(percent_encode(GetParam().input), GetParam().expected);
}

// Encoding works byte by byte: the two-byte letter C3 94 becomes %C3%94, with upper-case hex
// digits, and a blank becomes %20, not a plus sign.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, LyricsPercentEncode,
    testing::Values(EncodeCase{"blank", "Amazing Grace", "Amazing%20Grace"},
                    EncodeCase{"unreserved_kept", "AZaz09-._~", "AZaz09-._~"},
                    EncodeCase{"query_syntax_encoded", "a&b=c?d+e/f#g%h", "a%26b%3Dc%3Fd%2Be%2Ff%23g%25h"},
                    EncodeCase{"utf8_bytes_upper_hex", "\xC3\x94 " + kEuro, "%C3%94%20%E2%82%AC"},
                    EncodeCase{"control_and_quote", "\n\"'", "%0A%22%27"}),
    [](const auto& info) { return std::string(info.param.name); });

struct QueryCase {
  const char* name;
  std::string title;
  std::optional<std::string> artist;
  std::string expected;
  friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }
};

class LyricsSearchQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(LyricsSearchQuery, ChoosesKeysByArtist) {
  EXPECT_EQ(search_query(GetParam().title, GetParam().artist), GetParam().expected);
}

// A missing, empty or blank artist all lead to the single q key. With an artist, an ampersand
// inside the name turns into %26, so the only bare one left separates the two keys.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, LyricsSearchQuery,
    testing::Values(
        QueryCase{"title_only", " Amazing Grace ", std::nullopt, "q=Amazing%20Grace"},
        QueryCase{"blank_artist_searches_title", "Amazing Grace", "   ", "q=Amazing%20Grace"},
        QueryCase{"empty_artist_searches_title", "Amazing Grace", "", "q=Amazing%20Grace"},
        QueryCase{"artist_given", " Amazing Grace", " John Newton ",
                  "track_name=Amazing%20Grace&artist_name=John%20Newton"},
        QueryCase{"artist_with_ampersand", "Be Thou", "Smith & Sons",
                  "track_name=Be%20Thou&artist_name=Smith%20%26%20Sons"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::lyrics_search
