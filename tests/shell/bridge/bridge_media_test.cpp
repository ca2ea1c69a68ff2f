// Media files over real loopback HTTP: only regular files inside the
// canonical media folder, with byte ranges for seeking in video.
#include <gtest/gtest.h>

#include "shell/bridge/bridge_fixture.h"

namespace quarn::shell::bridge::test {
namespace {

// Fetches files from a running bridge and checks status, headers and body against the same files
// read straight from disk. media_url encodes an absolute path as a single component, while the
// cases about raw slashes, dots and broken escapes build their target by hand. Each test starts
// its own BridgeFixture, and the tests with a table run all their rows against that one server.
// Together they cover what is served, how a Range header cuts it, and which status each kind of
// refused path gets.
std::string media_url(const std::filesystem::path& path) {
  return "/asset/" + encode_component(path.string());
}

TEST(BridgeMedia, ServesFilesInsideTheFolderWithTheirType) {
  BridgeFixture bridge;
  // target is what is sent and file is where the expected bytes are read from, since several
  // spellings lead to one file. "Photo One.PNG" covers an escaped space and an extension in
  // capitals at once.
  struct Case {
    std::string target;
    std::filesystem::path file;
    const char* type;
  } cases[] = {
      {media_url(bridge.media() / "clip.mp4"), bridge.media() / "clip.mp4", "video/mp4"},
      {media_url(bridge.media() / "stills" / "Photo One.PNG"),
       bridge.media() / "stills" / "Photo One.PNG", "image/png"},
      // Slashes left as they are decode to the same path.
      {"/asset/" + (bridge.media() / "clip.mp4").string(), bridge.media() / "clip.mp4",
       "video/mp4"},
      // The folder reached through a non-canonical spelling is still the folder.
      {media_url(bridge.media() / "stills" / ".." / "clip.mp4"), bridge.media() / "clip.mp4",
       "video/mp4"},
  };
  for (const auto& c : cases) {
    auto reply = bridge.get(c.target);
    // A wrong status ends the test here, as the header and body checks mean nothing for a refusal.
    ASSERT_EQ(reply.status, 200u) << c.target;
    EXPECT_EQ(reply.header("Content-Type"), c.type) << c.target;
    EXPECT_EQ(reply.header("Accept-Ranges"), "bytes");
    EXPECT_EQ(reply.header("Cross-Origin-Resource-Policy"), "same-origin");
    EXPECT_EQ(reply.header("Content-Security-Policy"), "default-src 'self'; script-src 'self'");
    EXPECT_EQ(reply.body, read_file(c.file)) << c.target;
  }
}

TEST(BridgeMedia, AnswersByteRanges) {
  BridgeFixture bridge;
  const auto file = read_file(bridge.media() / "clip.mp4");
  const auto size = file.size();
  const auto total = "/" + std::to_string(size);
  struct Case {
    std::string range;
    unsigned status;
    std::string content_range;
    // For "bytes=-10" the slice starts at size - 10 and is 10 long. The clip must be longer than
    // 70000 bytes, or the unsigned size - 70000 in the table would wrap around.
    std::size_t first, length;  // the bytes expected in a 206 or 200 body
  } cases[] = {
      {"bytes=0-99", 206, "bytes 0-99" + total, 0, 100},
      {"bytes=70000-", 206, "bytes 70000-" + std::to_string(size - 1) + total, 70000, size - 70000},
      {"bytes=-10", 206, "bytes " + std::to_string(size - 10) + "-" + std::to_string(size - 1) + total,
       size - 10, 10},
      {"bytes=5-999999999", 206, "bytes 5-" + std::to_string(size - 1) + total, 5, size - 5},
      {"bytes=-999999999", 206, "bytes 0-" + std::to_string(size - 1) + total, 0, size},
      {"bytes=" + std::to_string(size) + "-", 416, "bytes */" + std::to_string(size), 0, 0},
      {"bytes=-0", 416, "bytes */" + std::to_string(size), 0, 0},
      // Ranges we do not honour are ignored: the whole file comes back.
      {"bytes=0-1,5-6", 200, "", 0, size},
      {"bytes=9-2", 200, "", 0, size},
      {"items=0-5", 200, "", 0, size},
      {"bytes=abc", 200, "", 0, size},
  };
  // Both ends of a range are inclusive, so 0-99 is 100 bytes. An end past the file is cut to size
  // - 1, and a suffix longer than the file yields all of it, still as a 206. A start equal to size
  // is already one past the last byte, hence 416.
  for (const auto& c : cases) {
    auto reply = bridge.get(media_url(bridge.media() / "clip.mp4"), {{"Range", c.range}});
    ASSERT_EQ(reply.status, c.status) << c.range;
    EXPECT_EQ(reply.header("Content-Range"), c.content_range) << c.range;
    if (c.status != 416) {
      EXPECT_EQ(reply.header("Content-Length"), std::to_string(c.length)) << c.range;
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both bodies in full.
      EXPECT_TRUE(reply.body == file.substr(c.first, c.length)) << c.range;
    }
  }
  // HEAD obeys the range too: 10-19 is announced as 10 bytes, but none are sent.
  auto head = bridge.request(http::verb::head, media_url(bridge.media() / "clip.mp4"),
                             {{"Range", "bytes=10-19"}});
  EXPECT_EQ(head.status, 206u);
  EXPECT_EQ(head.header("Content-Length"), "10");
  EXPECT_EQ(head.body, "");
}

TEST(BridgeMedia, RefusesEverythingOutsideTheFolder) {
  BridgeFixture bridge;
  const auto root = bridge.root().string();
  const auto media = bridge.media().string();
  struct Case {
    const char* what;
    // Joining paths with / does not collapse "..", so the dots really reach the server. A target
    // that yields no usable absolute path gets 400, a missing file inside the folder 404, and the
    // rest 403.
    std::string target;
    unsigned status;
  } cases[] = {
      {"../ traversal", media_url(bridge.media() / ".." / "outside" / "secret.mp4"), 403},
      {"../ unencoded", "/asset/" + media + "/../outside/secret.mp4", 403},
      {"%2e%2e traversal", "/asset/" + media + "/%2e%2e/outside/secret.mp4", 403},
      {"link pointing outside", media_url(bridge.media() / "link.mp4"), 403},
      {"sibling folder media2", media_url(bridge.root() / "media2" / "secret.txt"), 403},
      {"absolute path elsewhere", media_url(bridge.root() / "outside" / "secret.mp4"), 403},
      {"system file", media_url("/etc/passwd"), 403},
      {"the folder itself", media_url(bridge.media()), 403},
      {"a folder inside", media_url(bridge.media() / "folder"), 403},
      {"a FIFO inside", media_url(bridge.media() / "pipe.mp4"), 403},
      {"missing file", media_url(bridge.media() / "gone.mp4"), 404},
      {"relative path", "/asset/" + encode_component("media/clip.mp4"), 400},
      {"broken escape", "/asset/%2", 400},
      {"encoded NUL", "/asset/" + encode_component(media + "/clip.mp4") + "%00.png", 400},
      {"empty path", "/asset/", 400},
  };
  for (const auto& c : cases) {
    auto reply = bridge.get(c.target);
    EXPECT_EQ(reply.status, c.status) << c.what;
    // The files outside have "secret" in their names, so a refusal that echoed such a path would
    // fail here as well.
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << c.what;
    EXPECT_EQ(reply.header("Cross-Origin-Resource-Policy"), "same-origin") << c.what;
  }
}

TEST(BridgeMedia, RefusesAllWhileTheFolderDoesNotExist) {
  // Declared before the bridge, so it is destroyed after it. Neither folder below it is created.
  TempDir elsewhere;
  BridgeFixture bridge([&](BridgeOptions& options) {
    options.media_scope = elsewhere.path() / "not-yet" / "media";
  });
  EXPECT_EQ(bridge.get(media_url(bridge.media() / "clip.mp4")).status, 403u);
}

}  // namespace
}  // namespace quarn::shell::bridge::test
