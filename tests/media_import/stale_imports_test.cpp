#include "media_import/stale_imports.h"

#include <gtest/gtest.h>

#include "media_import/import_media_file.h"
#include "media_import/media_file_copy.h"
#include "media_fixture.h"

namespace quarn::media_import {
namespace {
using namespace test;

class StaleImports : public ::testing::Test {
 protected:
  fs::path media() const { return root_.path() / "media"; }
  fs::path folder(std::string_view name) const { return media() / name; }
  static fs::path partial(const fs::path& folder) { return folder / kPartialFileName; }

  TempDir root_;
};

// A media folder as kills at different instants of several imports leave it,
// beside files of other kinds that share the temporary name or a UUID folder.
TEST_F(StaleImports, RemovesOnlyTheTemporaryFilesOfImportsAndTheFoldersMadeForThem) {
  const std::string cut_short = new_uuid_v4();      // killed mid-copy
  const std::string mid_rename = new_uuid_v4();     // linked under its name, temporary not yet gone
  const std::string finished = new_uuid_v4();       // a whole import
  const std::string just_made = new_uuid_v4();      // killed before the copy began
  const std::string planted_link = new_uuid_v4();   // a link under a UUID name
  const std::string odd_entry = new_uuid_v4();      // the temporary name on a folder
  write_file(partial(folder(cut_short)), random_bytes(4096, 1));
  write_file(partial(folder(mid_rename)), "song");
  write_file(folder(mid_rename) / "Song.mp3", "song");
  write_file(folder(finished) / "Sun rise.png", "png");
  fs::create_directories(folder(just_made));
  write_file(partial(root_.path() / "elsewhere"), "not ours");
  fs::create_directory_symlink(root_.path() / "elsewhere", folder(planted_link));
  fs::create_directories(partial(folder(odd_entry)));
  write_file(partial(folder("not-a-uuid")), "not ours");
  write_file(partial(media() / "slides" / new_uuid_v4() / new_uuid_v4()), "a deck's own");
  write_file(partial(media()), "not in an import folder");
  const auto before = files_below(media());

  EXPECT_EQ(remove_stale_import_files(media()), 2u);

  EXPECT_FALSE(fs::exists(folder(cut_short)));
  EXPECT_EQ(entries(folder(mid_rename)), std::vector<std::string>{"Song.mp3"});
  EXPECT_EQ(read_file(folder(mid_rename) / "Song.mp3"), "song");
  EXPECT_EQ(entries(folder(finished)), std::vector<std::string>{"Sun rise.png"});
  EXPECT_TRUE(fs::is_directory(folder(just_made)));  // holds nothing, and no temporary was ever in it
  EXPECT_TRUE(fs::exists(partial(root_.path() / "elsewhere")));
  EXPECT_TRUE(fs::is_symlink(folder(planted_link)));
  EXPECT_TRUE(fs::is_directory(partial(folder(odd_entry))));
  auto expected = before;
  std::erase(expected, (fs::path(cut_short) / kPartialFileName).string());
  std::erase(expected, (fs::path(mid_rename) / kPartialFileName).string());
  EXPECT_EQ(files_below(media()), expected);
  EXPECT_EQ(remove_stale_import_files(media()), 0u);  // a second start finds nothing more
}

TEST_F(StaleImports, AMissingMediaFolderIsNothingToDo) {
  EXPECT_EQ(remove_stale_import_files(media()), 0u);
  EXPECT_FALSE(fs::exists(media()));
}

}  // namespace
}  // namespace quarn::media_import
