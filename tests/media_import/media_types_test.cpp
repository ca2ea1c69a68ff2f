/*
 * Pins down the pure helpers that judge a file by its name and write the list of imported files.
 * They touch no disk, so each test is a table of inputs and expected results. The extension is cut
 * out with its letter case kept; the media check ignores case, while the MIME lookup expects lower
 * case.
 */
#include "media_import/media_types.h"

#include <cctype>

#include <gtest/gtest.h>

namespace quarn::media_import {
namespace {

TEST(MediaFileNames, ExtensionIsTheTextAfterTheLastDot) {
  struct Case {
    std::string name;
    std::optional<std::string> extension;
  };
  // In "..png" the last dot is at index 1, so "png" follows; in ".png" it is at index 0 and there
  // is no extension. "clip." gives no value rather than an empty text.
  const Case cases[] = {
      {"Photo.JPG", "JPG"},
      {"song.final.mp3", "mp3"},
      {"..png", "png"},          // the last dot is not the first character
      {".png", std::nullopt},    // the only dot leads the name
      {"..", std::nullopt},
      {"clip.", std::nullopt},
      {"README", std::nullopt},
      {"", std::nullopt},
      {"bad.\xFF\xFE", std::nullopt},  // not valid UTF-8
      {"caf\xC3\xA9.webm", "webm"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_name_extension(c.name), c.extension) << c.name;
}

TEST(MediaFileNames, OnlyTheNineExtensionsAreMediaInAnyLetterCase) {
  for (auto extension : MEDIA_EXTENSIONS) {
    std::string upper(extension);
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(is_media_extension(extension)) << extension;
    EXPECT_TRUE(is_media_extension(upper)) << upper;
  }
  for (const char* accepted : {"PNG", "Jpeg", "M4A", "WebM"}) EXPECT_TRUE(is_media_extension(accepted)) << accepted;
  // The match is exact: a trailing space or extra bytes after "jpg" are refused.
  for (const char* refused : {"txt", "svg", "mov", "png ", "", "jpg\xC3\xA9"})
    EXPECT_FALSE(is_media_extension(refused)) << refused;
}

TEST(MediaFileNames, MimeTypeFollowsTheLowerCaseExtension) {
  const std::pair<const char*, const char*> table[] = {
      {"png", "image/png"},   {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},  {"gif", "image/gif"},
      {"webp", "image/webp"}, {"mp4", "video/mp4"},  {"webm", "video/webm"},  {"mp3", "audio/mpeg"},
      {"m4a", "audio/mp4"},   {"txt", "application/octet-stream"}, {"", "application/octet-stream"},
      {"PNG", "application/octet-stream"},  // callers lower-case first
  };
  for (const auto& [extension, mime] : table) EXPECT_EQ(media_mime_type(extension), mime) << extension;
}

TEST(MediaFileNames, ImportedListKeepsItsKeyOrderAndItsOrder) {
  // The keys are not in alphabetical order, so a JSON type that sorts its keys would fail this
  // comparison.
  const auto json = write_imported_media_list({{"a/b.png", "b.png", "image/png"}, {"c/d.mp3", "d.mp3", "audio/mpeg"}});
  EXPECT_EQ(json.dump(),
            R"([{"relativePath":"a/b.png","fileName":"b.png","mimeType":"image/png"},)"
            R"({"relativePath":"c/d.mp3","fileName":"d.mp3","mimeType":"audio/mpeg"}])");
  EXPECT_EQ(write_imported_media_list({}).dump(), "[]");
}

}  // namespace
}  // namespace quarn::media_import
