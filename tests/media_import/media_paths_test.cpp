/*
 * Checks how a relative path given as text becomes a real path inside the media folder, calling
 * the functions directly with no command table or threads. The fixture plants a stored picture
 * and, one level above the media folder, a database file that an escaping path would really reach.
 * Answers separate paths that are invalid from those that are well formed but lead to no file. The
 * batch form is held against the single one, and the folder itself must be created on demand.
 */
#include "media_import/media_paths.h"

#include <gtest/gtest.h>

#include "media_import/media_texts.h"
#include "media_fixture.h"

namespace quarn::media_import {
namespace {
using namespace test;

class ResolveMediaPath : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(media() / "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f" / "Sun rise.png", "png");
    // Because this file exists, the refusal of "../quarn.db" cannot be mistaken for a failed
    // lookup.
    write_file(root_.path() / "data" / "Quarn" / "quarn.db", "db");
  }
  fs::path media() const { return root_.path() / "data" / "Quarn" / "media"; }
  MediaFolderSource folder() const {
    return [m = media()] { return m; };
  }
  shell::Outcome resolve(std::string_view relative) const { return resolve_media_path(relative, folder()); }
  // canonical() throws when the folder does not exist, so this may only be called while the media
  // folder is in place. It is needed because the temporary directory may itself lie behind a link.
  std::string expected_file() const {
    return (fs::canonical(media()) / "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f" / "Sun rise.png").string();
  }

  TempDir root_;
};

TEST_F(ResolveMediaPath, AnswersTheCanonicalPathOfAStoredFile) {
  // All three reduce to the same two parts: a backslash separates like a slash, outer blanks are
  // trimmed, and "." and empty parts fall away. The space inside "Sun rise.png" has to survive.
  for (const char* relative : {"0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/Sun rise.png",
                               "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f\\Sun rise.png",
                               "  ./0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f//Sun rise.png\t"}) {
    const auto answer = resolve(relative);
    ASSERT_TRUE(answer.ok()) << relative << ": " << answer.error();
    EXPECT_EQ(answer.value(), expected_file()) << relative;
  }
}

TEST_F(ResolveMediaPath, RefusesEveryPathThatIsNotPlainlyBelowTheMediaFolder) {
  // Held in a named string because the array below keeps only its c_str() pointer, which would
  // dangle behind a temporary.
  const std::string absolute = expected_file();
  // Even harmless targets are refused by their form: "a/../0b6c..." would fold back to the stored
  // picture, and the last entry is that picture's own absolute path.
  const char* const invalid[] = {
      "", "   ", "../quarn.db", "..\\quarn.db", "C:/x.png", "c:x.png", "/x.png", "\\\\server\\share\\x.png",
      "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/../../quarn.db", "a/../0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/Sun rise.png",
      absolute.c_str(),
  };
  for (const char* relative : invalid) {
    const auto answer = resolve(relative);
    ASSERT_FALSE(answer.ok()) << relative;
    EXPECT_EQ(answer.error(), kInvalidMediaPath) << relative;
  }
}

TEST_F(ResolveMediaPath, AMissingFileOrAFolderIsNotFound) {
  // Only the file goes; its folder stays, so the second path below names a folder that exists, and
  // "." names the media folder itself.
  fs::remove(media() / "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f" / "Sun rise.png");
  for (const char* relative : {"0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/Sun rise.png",
                               "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f", "."}) {
    const auto answer = resolve(relative);
    ASSERT_FALSE(answer.ok()) << relative;
    EXPECT_EQ(answer.error(), kMediaFileNotFound) << relative;
  }
}

TEST_F(ResolveMediaPath, ALinkLeadingOutOfTheMediaFolderIsRefused) {
  fs::create_symlink(root_.path() / "data" / "Quarn" / "quarn.db", media() / "escape.png");
  fs::create_directory_symlink(root_.path() / "data" / "Quarn", media() / "up");
  // A sibling whose name merely begins like the media folder's is outside too.
  write_file(root_.path() / "data" / "Quarn" / "media-old" / "x.png", "png");
  // Compared as plain text, ".../media-old/x.png" begins with ".../media" and would pass; the
  // comparison has to go by whole path parts.
  fs::create_symlink(root_.path() / "data" / "Quarn" / "media-old" / "x.png", media() / "sibling.png");
  fs::create_symlink(media() / "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f" / "Sun rise.png", media() / "inside.png");
  // None of these contains ".." and all of their targets exist, so only following the links
  // reveals that they leave the folder.
  for (const char* relative : {"escape.png", "up/quarn.db", "sibling.png", "up/media-old/x.png"}) {
    const auto answer = resolve(relative);
    ASSERT_FALSE(answer.ok()) << relative;
    EXPECT_EQ(answer.error(), kInvalidMediaPath) << relative;
  }
  // A link that stays inside answers where it ends.
  const auto inside = resolve("inside.png");
  ASSERT_TRUE(inside.ok()) << inside.error();
  EXPECT_EQ(inside.value(), expected_file());
}

// Resolving creates the folder even though the path itself then leads nowhere.
TEST_F(ResolveMediaPath, TheMediaFolderIsMadeWhenMissing) {
  fs::remove_all(media());
  const auto answer = resolve("x/y.png");
  EXPECT_EQ(answer.error(), kMediaFileNotFound);
  EXPECT_TRUE(fs::is_directory(media()));
}

TEST_F(ResolveMediaPath, ManyPathsAnswerInOrderWhatEachAnswersAlone) {
  fs::create_symlink(root_.path() / "data" / "Quarn" / "quarn.db", media() / "escape.png");
  const std::vector<std::string> paths = {
      "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/Sun rise.png", "../quarn.db", "gone.png", "escape.png", "",
      "0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f\\Sun rise.png"};
  const auto answer = resolve_media_paths(paths, folder());
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_EQ(answer.value().size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto alone = resolve(paths[i]);
    // The expected value comes from the single call, with any error turned into null, so the two
    // forms cannot drift apart unnoticed.
    EXPECT_EQ(answer.value()[i], alone.ok() ? alone.value() : shell::Json(nullptr)) << paths[i];
  }
  // Pins one real path, as a pair of functions that refused everything would still agree above.
  EXPECT_EQ(answer.value()[0], expected_file());
  EXPECT_EQ(resolve_media_paths({}, folder()).value(), shell::Json::array());
}

TEST_F(ResolveMediaPath, ManyPathsFailAsAWholeOnlyWhenTheMediaFolderCannotBeMade) {
  fs::remove_all(media());
  // A regular file now holds the folder's name, so no directory can be created there. Bad paths
  // alone would give nulls in a successful answer.
  write_file(media(), "a file where the folder should be");
  const auto answer = resolve_media_paths({"x.png"}, folder());
  ASSERT_FALSE(answer.ok());
  EXPECT_FALSE(answer.error().empty());
}

TEST(MediaDataDir, CreatesTheFolderAndAnswersItsPathUnchanged) {
  TempDir root;
  // A canonical answer would fold "a/../a" to "a", so the comparison below can tell the two apart.
  const fs::path media = root.path() / "a" / ".." / "a" / "Quarn" / "media";
  const auto answer = media_data_dir([&] { return media; });
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), media.string());  // not canonicalised
  EXPECT_TRUE(fs::is_directory(media));

  write_file(root.path() / "blocked" / "Quarn", "a file in the way");
  // The parent is a regular file, for which Linux reports ENOTDIR, number 20, and the error text
  // carries that number.
  const auto blocked = media_data_dir([&] { return root.path() / "blocked" / "Quarn" / "media"; });
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace quarn::media_import
