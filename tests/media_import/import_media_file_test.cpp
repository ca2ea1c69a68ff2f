/*
 * Checks the import of a file from disk: a checked source is copied into a new folder with a
 * random UUID name below the media folder, keeping its file name. The fixture gives each test a
 * temporary root with separate places for sources and for media, and the media folder does not
 * exist until a test or an import makes it. Failures are read as message texts, so the tests pin
 * the exact wording. Cases that need a full disk, a read-only file system or real permission
 * checks run in an isolated child and report back as a string.
 */
#include "media_import/import_media_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include <gtest/gtest.h>

#include "media_import/media_file_copy.h"
#include "media_import/media_texts.h"
#include "media_import/media_types.h"
#include "media_fixture.h"

namespace quarn::media_import {
namespace {
using namespace test;

class ImportMediaFile : public ::testing::Test {
 protected:
  fs::path media() const { return root_.path() / "data" / "Quarn" / "media"; }
  // The path is captured by value, so the returned function does not depend on the fixture.
  MediaFolderSource folder() const {
    return [m = media()] { return m; };
  }
  fs::path outside(const std::string& name) const { return root_.path() / "outside" / name; }
  ImportResult import(const fs::path& source) const { return import_media_file(source, folder()); }

  TempDir root_;
};

// Matches 36 lower-case characters. The third group must start with 4, the version, and the fourth
// with 8, 9, a or b, the variant bits.
const std::regex kUuidFolder("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

TEST_F(ImportMediaFile, CopiesIntoAFreshUuidFolderKeepingTheNameAndItsCase) {
  write_file(outside("Photo.JPG"), media_bytes("JPG", "jpeg bytes"));
  const auto result = import(outside("Photo.JPG"));
  ASSERT_TRUE(std::holds_alternative<ImportedMedia>(result)) << std::get<std::string>(result);
  const auto& item = std::get<ImportedMedia>(result);
  EXPECT_EQ(item.file_name, "Photo.JPG");
  EXPECT_EQ(item.mime_type, "image/jpeg");
  // The relative path has the form folder/name. It is split at the first slash so that the folder
  // can be checked as a UUID and the rest as the unchanged name.
  const auto slash = item.relative_path.find('/');
  ASSERT_NE(slash, std::string::npos);
  EXPECT_TRUE(std::regex_match(item.relative_path.substr(0, slash), kUuidFolder)) << item.relative_path;
  EXPECT_EQ(item.relative_path.substr(slash + 1), "Photo.JPG");
  EXPECT_EQ(read_file(media() / item.relative_path), media_bytes("jpg", "jpeg bytes"));
  EXPECT_EQ(files_below(media()), std::vector<std::string>{item.relative_path});  // no temporary left
  EXPECT_EQ(read_file(outside("Photo.JPG")), media_bytes("jpg", "jpeg bytes"));  // the source is left alone
}

TEST_F(ImportMediaFile, TheSameFileTwiceGivesTwoCopiesInTwoFolders) {
  write_file(outside("song.mp3"), media_bytes("mp3", "id3"));
  const auto first = std::get<ImportedMedia>(import(outside("song.mp3")));
  const auto second = std::get<ImportedMedia>(import(outside("song.mp3")));
  EXPECT_NE(first.relative_path, second.relative_path);
  EXPECT_EQ(first.file_name, second.file_name);
  EXPECT_EQ(entries(media()).size(), 2u);
  EXPECT_EQ(read_file(media() / second.relative_path), media_bytes("mp3", "id3"));
}

TEST_F(ImportMediaFile, ALargeFileArrivesWholeAcrossManyChunks) {
  // The random part alone is three full chunks and 12345 bytes, so the copy needs at least four
  // rounds and has to join them in order.
  const std::string bytes = media_bytes("mp4", random_bytes(3 * kCopyChunkBytes + 12345, 7));
  write_file(outside("clip.mp4"), bytes);
  const auto item = std::get<ImportedMedia>(import(outside("clip.mp4")));
  EXPECT_EQ(item.mime_type, "video/mp4");
  // Compared inside EXPECT_TRUE so that a mismatch does not print the whole contents.
  EXPECT_TRUE(read_file(media() / item.relative_path) == bytes);
}

TEST_F(ImportMediaFile, TheNameOfTheCanonicalPathIsKept) {
  // A path through a linked folder is fine; only the file itself must not be a link.
  write_file(outside("real/Easter Sunday.webp"), media_bytes("webp", "webp"));
  fs::create_directory_symlink(outside("real"), outside("linked"));
  // The path goes through the link, back up and down again, so the name has to come from the
  // resolved path.
  const auto item = std::get<ImportedMedia>(import(outside("linked/../real/./Easter Sunday.webp")));
  EXPECT_EQ(item.file_name, "Easter Sunday.webp");
  EXPECT_EQ(item.mime_type, "image/webp");
  const auto through_link = std::get<ImportedMedia>(import(outside("linked/Easter Sunday.webp")));
  EXPECT_EQ(through_link.file_name, "Easter Sunday.webp");
}

// The sources that should fail for one reason have valid contents where they can, so the link is
// refused for being a link even though its target is a good picture. A name with only a leading
// dot has no extension, and a folder called clip.mp4 passes the type check but is no file.
TEST_F(ImportMediaFile, RefusesWhatIsNotAnOrdinaryMediaFile) {
  write_file(outside(".mp3"), media_bytes("mp3", "x"));
  write_file(outside("notes.txt"), "x");
  write_file(outside("README"), "x");
  write_file(outside("picture.png"), media_bytes("png", "png"));
  write_file(outside("bad\xFF\xFE.png"), media_bytes("png", "png"));
  fs::create_directories(outside("clip.mp4"));
  fs::create_symlink(outside("picture.png"), outside("link.png"));
  // Opening a pipe that has no writer normally blocks, so the import has to find out what the
  // source is before it reads.
  ASSERT_EQ(::mkfifo(outside("stream.mp3").c_str(), 0644), 0);
  struct Case {
    std::string name;
    std::string_view message;
  };
  const Case cases[] = {
      {".mp3", kUnsupportedFileType},
      {"notes.txt", kUnsupportedFileType},
      {"README", kUnsupportedFileType},
      {"clip.mp4", kNotAFile},
      {"link.png", kNotAFile},
      {"stream.mp3", kNotAFile},  // a pipe would hold the copy for ever
      {"missing.png", kNotAFile},
      {"bad\xFF\xFE.png", kInvalidFileName},
  };
  for (const auto& c : cases) {
    const auto result = import(outside(c.name));
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
    EXPECT_EQ(std::get<std::string>(result), c.message) << c.name;
  }
  EXPECT_TRUE(files_below(media()).empty());
}

// The extension decides which kind is claimed, and the contents must agree. A real JPEG called
// clip.mp4 is still refused, with the wording for a video, and an empty file matches no kind.
TEST_F(ImportMediaFile, RefusesAFileWhoseContentsAreNotTheKindItsNameClaims) {
  struct Case {
    std::string name, bytes, message;
  };
  const Case cases[] = {
      {"notes.jpg", "plain text", R"("notes.jpg" is not a picture: its contents do not match its name, so it was not imported.)"},
      {"Empty.PNG", "", R"("Empty.PNG" is not a picture: its contents do not match its name, so it was not imported.)"},
      {"clip.mp4", media_bytes("jpg"), R"("clip.mp4" is not a video: its contents do not match its name, so it was not imported.)"},
      {"hymn.mp3", media_bytes("png"), R"("hymn.mp3" is not an audio file: its contents do not match its name, so it was not imported.)"},
  };
  for (const auto& c : cases) {
    write_file(outside(c.name), c.bytes);
    const auto result = import(outside(c.name));
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
    EXPECT_EQ(std::get<std::string>(result), c.message);
  }
  // The media folder itself is absent, so the contents are checked before any folder is made.
  EXPECT_FALSE(fs::exists(media())) << "nothing is written for a refused file";
}

TEST_F(ImportMediaFile, AMediaFolderThatCannotBeMadeFailsWithTheSystemText) {
  write_file(outside("a.png"), media_bytes("png", "png"));
  // An ordinary file now sits where the media folder belongs, so creating the folder fails
  // whatever the permissions are.
  write_file(media(), "a file where the folder should be");
  const auto result = import(outside("a.png"));
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  const auto& message = std::get<std::string>(result);
  EXPECT_TRUE(message.find("(os error ") != std::string::npos) << message;
  EXPECT_EQ(message.find(root_.path().string()), std::string::npos) << "failures never name a path";
}

// The steps below must meet real permission checks, which root never does, so
// they run in a child that is "nobody" towards these files.
TEST_F(ImportMediaFile, AnUnreadableSourceFailsBeforeAnythingIsWritten) {
  write_file(outside("secret.png"), media_bytes("png", "png"));
  // The media folder exists already and is open to everybody, so the unreadable source is the only
  // thing left that can fail.
  fs::create_directories(media());
  ::chmod(media().c_str(), 0777);
  ::chmod(outside("secret.png").c_str(), 0);
  const std::string answer = run_isolated(IsolationOptions{}, [&] {
    const auto result = import(outside("secret.png"));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "imported";
  });
  EXPECT_EQ(answer, "Permission denied (os error 13)");
  // The source is opened (and its first bytes read) before any folder is made.
  EXPECT_TRUE(entries(media()).empty());
}

TEST_F(ImportMediaFile, AReadOnlyDataFolderRefusesTheMediaFolder) {
  write_file(outside("a.png"), media_bytes("png", "png"));
  // The parent is made first and then loses its write permission, so the source can be read but
  // the media folder cannot be created in it.
  fs::create_directories(media().parent_path());
  ::chmod(media().parent_path().c_str(), 0555);
  const std::string answer = run_isolated(IsolationOptions{}, [&] {
    const auto result = import(outside("a.png"));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "imported";
  });
  EXPECT_EQ(answer, "Permission denied (os error 13)");
  EXPECT_FALSE(fs::exists(media()));
}

TEST_F(ImportMediaFile, AFullDiskLeavesNoHalfWrittenFile) {
  // 256 KiB into a 64 KiB file system: the copy fails part-way.
  write_file(outside("big.mp4"), media_bytes("mp4", random_bytes(256 * 1024, 3)));
  write_file(outside("small.png"), media_bytes("png", "png"));
  // The parent has to exist beforehand, because the small file system is mounted on it.
  fs::create_directories(media().parent_path());
  IsolationOptions options{Isolation::private_tmpfs, media().parent_path(), 64, false};
  const std::string answer = run_isolated(options, [&] {
    const auto big = import(outside("big.mp4"));
    std::string seen = std::holds_alternative<std::string>(big) ? std::get<std::string>(big) : "imported";
    seen += " |";
    // Adds one number per folder, the count of entries in it. A single 0 therefore means that one
    // folder is left and is empty, unlike the import from bytes, which leaves no folder.
    for (const auto& folder : entries(media())) {
      seen += " " + std::to_string(entries(media() / folder).size());
    }
    // What was written before the failure is gone, so a small file still fits.
    const auto small = import(outside("small.png"));
    seen += std::holds_alternative<ImportedMedia>(small) ? " | small fits" : " | small refused";
    return seen;
  });
  // Three parts: the system's text for the big file, the entry count of the one folder left, and
  // the result for the small file, which only fits if the partial copy has given its space back.
  EXPECT_EQ(answer, "No space left on device (os error 28) | 0 | small fits");
}

TEST_F(ImportMediaFile, AReadOnlyFileSystemRefusesTheMediaFolder) {
  write_file(outside("a.png"), media_bytes("png", "png"));
  fs::create_directories(media().parent_path());
  // The last option makes the mounted file system read-only, which gives error 30 instead of the
  // 13 of a missing permission.
  IsolationOptions options{Isolation::private_tmpfs, media().parent_path(), 64, true};
  const std::string answer = run_isolated(options, [&] {
    const auto result = import(outside("a.png"));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "imported";
  });
  EXPECT_EQ(answer, "Read-only file system (os error 30)");
}

// Two identifiers are made in a row, so a generator that repeats a fixed value fails even if the
// form is right.
TEST(MediaUuid, IsAFreshVersion4UuidInLowerCase) {
  const auto a = new_uuid_v4(), b = new_uuid_v4();
  EXPECT_TRUE(std::regex_match(a, kUuidFolder)) << a;
  EXPECT_TRUE(std::regex_match(b, kUuidFolder)) << b;
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace quarn::media_import
