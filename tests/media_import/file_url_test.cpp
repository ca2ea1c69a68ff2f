/*
 * Checks that file URLs turn into local paths and that whatever cannot be one gives no value.
 */
#include "media_import/file_url.h"

#include <gtest/gtest.h>

namespace quarn::media_import {
namespace {

TEST(FileUrl, FileUrlsBecomePathsAndEverythingElseIsSkipped) {
  struct Case {
    const char* url;
    std::optional<std::filesystem::path> path;
  };
  // The scheme matches in any letter case, and localhost counts as no host. Escapes decode to raw
  // bytes, so %C3%A9 becomes two bytes, while a cut-off escape, as in "%2", refuses the whole URL.
  const Case cases[] = {
      {"file:///home/op/Easter%20Sunday.png", "/home/op/Easter Sunday.png"},
      {"FILE://localhost/a/b.mp3", "/a/b.mp3"},
      {"file:///a/caf%C3%A9.png", "/a/caf\xC3\xA9.png"},
      {"file://server/share/a.png", std::nullopt},  // another host
      {"https://example.org/a.png", std::nullopt},
      {"file:///a/%00.png", std::nullopt},
      {"file:///a/%zz.png", std::nullopt},
      {"file:///a/b.png%2", std::nullopt},
      {"file:///a/b.png?x=1", std::nullopt},
      {"file://", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(file_url_to_path(c.url), c.path) << c.url;
}

}  // namespace
}  // namespace quarn::media_import
