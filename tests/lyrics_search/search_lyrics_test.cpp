/*
 * Tests search_lyrics() as a direct, blocking call against the loopback stub. A query is checked
 * and trimmed, counted against the rate window, sent as one GET, and its answer is mapped to JSON
 * or to one of a few fixed error messages. The tests follow that path: the request as sent, the
 * mapped answer, service failures, and refusals that must happen before anything is sent. What the
 * stub recorded tells a refused call from one that failed after sending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "lyrics_search/lrclib_stub.h"
#include "lyrics_search/lyrics_messages.h"
#include "lyrics_search/lyrics_search.h"

namespace quarn::lyrics_search {
namespace {

using test::header_value;
using test::LrclibStub;
using test::request_line;
using test::StubReply;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class LyricsSearchService : public testing::Test {
 protected:
  // Built on each call because the stub's port is known only at run time. Tests that need another
  // address or time-out change their own copy.
  LyricsServiceSettings service() const {
    return {stub_.base_url(), "Quarn (https://quarn.app)", 2'000};
  }
  shell::Outcome search(const std::string& title, std::optional<std::string> artist = std::nullopt) {
    return search_lyrics({title, std::move(artist)}, service(), window_);
  }

  LrclibStub stub_;
  RateWindow window_;  // each test its own window, so the process-wide one stays untouched
};

TEST_F(LyricsSearchService, SendsOneGetWithTheQueryAndHeaders) {
  struct Case {
    std::string title;
    std::optional<std::string> artist;
    std::string target;
  };
  // Without an artist the title goes into q; with one, both go into fields of their own. A blank
  // artist counts as none. Text is percent-encoded byte by byte, so a two-byte letter such as C3
  // B6 becomes %C3%B6, and the & in "Nicolai & Co" becomes %26, as a bare one would start a new
  // parameter.
  const Case cases[] = {
      {"Amazing Grace", std::nullopt, "/api/search?q=Amazing%20Grace"},
      {"  Amazing Grace  ", "   ", "/api/search?q=Amazing%20Grace"},
      {"Amazing Grace", " John Newton ", "/api/search?track_name=Amazing%20Grace&artist_name=John%20Newton"},
      {"\xC3\x94 Canada", std::nullopt, "/api/search?q=%C3%94%20Canada"},
      {"Wie sch\xC3\xB6n", "Nicolai & Co", "/api/search?track_name=Wie%20sch%C3%B6n&artist_name=Nicolai%20%26%20Co"},
  };
  for (const auto& c : cases) {
    // The stub keeps heads from earlier cases, so the check is for exactly one more than before.
    auto before = stub_.heads().size();
    auto outcome = search(c.title, c.artist);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // heads() returns a copy, which needs a name here so that the reference to its last element
    // stays valid.
    auto heads = stub_.heads();
    ASSERT_EQ(heads.size(), before + 1) << c.target;
    const std::string& head = heads.back();
    EXPECT_EQ(request_line(head), "GET " + c.target + " HTTP/1.1");
    EXPECT_EQ(header_value(head, "Accept"), "application/json");
    EXPECT_EQ(header_value(head, "User-Agent"), "Quarn (https://quarn.app)");
  }
}

TEST_F(LyricsSearchService, MapsTheServiceAnswer) {
  nlohmann::json body = nlohmann::json::array();
  for (int id = 1; id <= 7; ++id)
    body.push_back({{"id", id},
                    {"trackName", " Song " + std::to_string(id)},
                    {"artistName", "Artist"},
                    {"albumName", id == 3 ? "  " : "Album"},
                    {"plainLyrics", "Verse " + std::to_string(id)}});
  // Indexes run one behind ids: this spoils id 2, and the next line gives id 4 a text of 19,998 +
  // 3 = 20,001 bytes.
  body[1].erase("plainLyrics");
  body[3]["plainLyrics"] = std::string(19'998, 'v') + "\xE2\x82\xAC";
  stub_.set_reply({200, body.dump()});

  auto outcome = search("Song");
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  const auto& answer = outcome.value();
  ASSERT_TRUE(answer.is_array());
  // Seven records less id 2 leave six, and the first five are ids 1, 3, 4, 5 and 6. So answer[2]
  // below is id 4, with the euro sign dropped whole.
  ASSERT_EQ(answer.size(), 5u);
  EXPECT_EQ(answer[0].dump(), R"({"id":1,"title":"Song 1","artist":"Artist","album":"Album","lyrics":"Verse 1"})");
  EXPECT_EQ(answer[1].dump(), R"({"id":3,"title":"Song 3","artist":"Artist","album":null,"lyrics":"Verse 3"})");
  EXPECT_EQ(answer[2]["lyrics"].get<std::string>(), std::string(19'998, 'v'));
  EXPECT_EQ(answer[3]["id"], 5);
  EXPECT_EQ(answer[4]["id"], 6);
}

TEST_F(LyricsSearchService, EmptyArrayAnswersEmptyList) {
  stub_.set_reply({200, "[]"});
  auto outcome = search("Nothing Matches");
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), shell::Json::array());
}

TEST_F(LyricsSearchService, TurnsServiceFailuresIntoFixedSentences) {
  struct Case {
    int status;
    std::string body;
    std::string_view message;
  };
  // There are eight cases, well under the twenty calls a window allows, so the busy message for
  // 429 comes from the service's status and not from the window. The 404 and 302 cases carry a
  // valid empty array to show that the status alone is enough to fail.
  const Case cases[] = {
      {429, R"({"message":"Too many requests"})", kBusy},
      {500, R"({"message":"Internal error"})", kUnavailable},
      {404, "[]", kUnavailable},
      {302, "[]", kUnavailable},  // redirects are not followed
      {200, R"({"records":[]})", kUnavailable},
      {200, "<html>maintenance</html>", kUnavailable},
      {200, "[{\"id\":1,", kUnavailable},
      // Larger than any answer the service sends: refused, not read into memory.
      {200, "[" + std::string(5 * 1024 * 1024, ' ') + "]", kUnavailable},
  };
  for (const auto& c : cases) {
    stub_.set_reply({c.status, c.body});
    auto outcome = search("Amazing Grace");
    // Only the start of the body is printed, or a failure in the last case would write out five
    // megabytes.
    ASSERT_FALSE(outcome.ok()) << c.status << " " << c.body.substr(0, 40);
    EXPECT_EQ(outcome.error(), c.message) << c.status << " " << c.body.substr(0, 40);
  }
}

TEST_F(LyricsSearchService, ClosedPortIsOffline) {
  LyricsServiceSettings closed = service();
  // Nothing accepts the connection, which is reported as offline; a service that connects but
  // fails to answer is unavailable instead.
  closed.base_url = "http://127.0.0.1:" + std::to_string(test::closed_loopback_port());
  auto outcome = search_lyrics({"Amazing Grace", std::nullopt}, closed, window_);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), kOffline);
}

TEST_F(LyricsSearchService, SilentServiceTimesOutAsUnavailable) {
  stub_.set_reply({.silent = true});
  LyricsServiceSettings quick = service();
  quick.timeout_ms = 300;
  auto started = std::chrono::steady_clock::now();
  auto outcome = search_lyrics({"Amazing Grace", std::nullopt}, quick, window_);
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), kUnavailable);
  // The recorded head shows that the time-out struck while waiting for the answer, not while
  // connecting.
  EXPECT_EQ(stub_.heads().size(), 1u) << "the request reached the service";
  EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(LyricsSearchService, RefusesBadQueriesWithoutCountingOrSending) {
  struct Case {
    std::string title;
    std::optional<std::string> artist;
    std::string_view message;
  };
  // Lengths are counted in bytes, not characters: 67 euro signs are 67 * 3 = 201 bytes, one over
  // the limit of 200.
  const Case cases[] = {
      {"", std::nullopt, kBadTitle},
      {" \t\n ", std::nullopt, kBadTitle},
      {std::string(201, 'x'), std::nullopt, kBadTitle},
      {repeat("\xE2\x82\xAC", 67), std::nullopt, kBadTitle},  // 201 bytes
      {"Amazing Grace", std::string(201, 'a'), kArtistTooLong},
      {"   ", std::string(201, 'a'), kBadTitle},  // the title is checked first
  };
  // Five rounds of six cases make thirty refusals. If they were counted, the window would fill
  // after twenty and later ones would answer kBusy instead of the expected message.
  for (int round = 0; round < 5; ++round)
    for (const auto& c : cases) {
      auto outcome = search(c.title, c.artist);
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), c.message);
    }
  EXPECT_TRUE(stub_.heads().empty());

  // None of those thirty calls used the window: twenty good ones still go out.
  const std::optional<std::string> artists[] = {std::nullopt, "  " + std::string(200, 'a') + "  "};
  for (int i = 0; i < 20; ++i) {
    // These are the longest inputs still accepted. Even rounds send a title of 204 bytes that
    // trims to 200; odd rounds send 66 * 3 = 198 bytes with an artist that trims to 200. The limit
    // therefore applies after trimming.
    auto title = i % 2 ? repeat("\xE2\x82\xAC", 66) : "  " + std::string(200, 't') + "  ";
    auto outcome = search(title, artists[i % 2]);
    EXPECT_TRUE(outcome.ok()) << i << ": " << outcome.error();
  }
  EXPECT_EQ(stub_.heads().size(), 20u);
}

TEST_F(LyricsSearchService, TwentyFirstCallIsBusyAndNeverSent) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(search("Song " + std::to_string(i)).ok());
  for (int i = 0; i < 3; ++i) {
    auto outcome = search("One too many");
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), kBusy);
  }
  // The three refused calls left no head behind, so the window is asked before a request goes out.
  EXPECT_EQ(stub_.heads().size(), 20u);
}

}  // namespace
}  // namespace quarn::lyrics_search
