/*
 * Stages backup archives into a library folder and checks what is accepted, what is refused and
 * what stays untouched. A Python script makes the test archives once for the suite, while each
 * test gets its own live library and a record of its bytes. Archives go in either as a byte array
 * or as an open file, and both ways must give the same answer. An accepted archive leaves a
 * staging folder and a marker file, a refused one its error text, and in neither case may the live
 * library differ from the record.
 */
#include "backup/restore_staging.h"

#include <fcntl.h>

#include <map>

#include <gtest/gtest.h>

#include "backup/archive_writer.h"
#include "backup/unique_fd.h"
#include "backup_fixture.h"
#include "db/migrations.h"
#include "shell/sql/migrator.h"

namespace quarn::backup::test {
namespace {

// Every file below the live library, by relative path, with its bytes.
std::map<std::string, std::string> live_library(const fs::path& root) {
  std::map<std::string, std::string> out;
  // Just these three are compared, because staging is expected to add .restore-staging and
  // pending-restore.json beside them. A missing one is left out of the map, so its loss shows up
  // as a difference.
  for (const char* top : {"quarn.db", "media", "backups"}) {
    const fs::path start = root / top;
    if (fs::is_regular_file(start)) out[top] = read_file(start);
    if (!fs::is_directory(start)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(start)) {
      if (entry.is_regular_file()) out[entry.path().lexically_relative(root)] = read_file(entry.path());
    }
  }
  return out;
}

class RestoreStaging : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Shared by the whole suite, so tests may read these archives but must not change them.
    cases_ = new TempDir;
    auto made = run_tool({"/usr/bin/python3", script("make_adversarial_archives.py"), cases_->path()});
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  }
  static void TearDownTestSuite() { delete cases_; }

  void SetUp() override {
    root_ = temp_.path() / "Quarn";
    Db db = open_db(root_ / "quarn.db");
    ASSERT_EQ(shell::sql::apply_migrations(db.get(), db::database_migrations()), std::nullopt);
    // The extra table with its single row marks this database as the live one; the last test looks
    // for that row in the staged copy.
    exec(db.get(), "CREATE TABLE live(x); INSERT INTO live VALUES('the live library');");
    db.reset();
    write_file(root_ / "media/live/photo.jpg", random_bytes(2000, 9));
    write_file(root_ / "backups/auto-1.quarn.zip", "kept");
    // Taken last, once the database is closed and the files are written. A test that adds to the
    // library afterwards can't compare against it.
    before_ = live_library(root_);
  }

  static fs::path archive(const std::string& name) { return cases_->path() / (name + ".zip"); }
  static std::vector<std::uint8_t> bytes_of(const std::string& name) {
    std::string data = read_file(archive(name));
    return std::vector<std::uint8_t>(data.begin(), data.end());
  }
  std::string stage_bytes(const std::string& name, const BackupLimits& limits = {}) {
    return stage_backup_bytes(root_, bytes_of(name), limits);
  }
  std::string stage_file(const std::string& name, const BackupLimits& limits = {}) {
    // The descriptor is only lent to the call; the UniqueFd keeps it open until staging has
    // returned.
    UniqueFd fd(::open(archive(name).c_str(), O_RDONLY | O_CLOEXEC));
    return stage_backup_file(root_, fd.get(), limits);
  }
  fs::path staging() const { return root_ / ".restore-staging"; }
  fs::path marker() const { return root_ / "pending-restore.json"; }

  // Static because SetUpTestSuite runs before any fixture object exists.
  static TempDir* cases_;
  TempDir temp_;
  fs::path root_;
  std::map<std::string, std::string> before_;
};
TempDir* RestoreStaging::cases_ = nullptr;

struct Refusal {
  const char* archive;
  std::string text;
};

// Runs each archive through both entry points on the same library. Because nothing may be left
// behind, one case can follow another without a clean-up between them.
TEST_F(RestoreStaging, HostileArchivesAreRefusedAndNothingIsStaged) {
  const Refusal cases[] = {
      {"unsafe_dotdot", "Unsafe backup path."},
      {"unsafe_dotdot_deep", "Unsafe backup path."},
      {"unsafe_absolute", "Unsafe backup path."},
      {"unsafe_drive", "Unsafe backup path."},
      {"unsafe_unc", "Unsafe backup path."},
      {"unsafe_backslash_climb", "Unsafe backup path."},
      {"unsafe_nul", "Unsafe backup path."},
      {"encrypted", "Encryption method not supported"},
      {"bzip2", "Compression method not supported"},
      {"lzma", "Compression method not supported"},
      {"lying_size", "Backup entry exceeds declared size."},
      {"entries_5001", "Backup contains too many files."},
      {"readme_only", "This backup does not contain library data."},
      {"db_not_sqlite", "This backup's database is not a Quarn library."},
      {"db_foreign", "This backup's database is not a Quarn library."},
      {"not_a_zip", "Not a zip archive"},
      {"truncated", "Not a zip archive"},
  };
  for (const Refusal& c : cases) {
    for (bool from_file : {false, true}) {
      SCOPED_TRACE(std::string(c.archive) + (from_file ? " (file)" : " (bytes)"));
      EXPECT_EQ(from_file ? stage_file(c.archive) : stage_bytes(c.archive), c.text);
      EXPECT_FALSE(fs::exists(staging()));
      EXPECT_FALSE(fs::exists(marker()));
      // An entry that climbs one level out of the library would land beside it, in the temporary
      // folder; the next line looks inside the library itself.
      EXPECT_FALSE(fs::exists(temp_.path() / "evil.txt"));
      EXPECT_FALSE(fs::exists(root_ / "evil.txt"));
      EXPECT_EQ(live_library(root_), before_);
    }
  }
}

TEST_F(RestoreStaging, DatabasesThatCouldNotBeOpenedAfterRestoreAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"db_newer", "This backup was made by a version of Quarn this one cannot open: "},
      {"db_damaged", "This backup's database is damaged"},
  };
  for (const auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    std::string error = stage_bytes(name);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It leaves room for details after the fixed words, as the colon in the first message
    // suggests.
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_EQ(live_library(root_), before_);
  }
}

TEST_F(RestoreStaging, AcceptedArchivesAreStagedWholeWithTheMarker) {
  // Every round but the first finds the staging of the round before, so this also relies on a new
  // import replacing an older one.
  for (const char* name : {"good", "media_only", "stored_entries", "safe_dot", "safe_climb_back", "entries_5000"}) {
    for (bool from_file : {false, true}) {
      SCOPED_TRACE(std::string(name) + (from_file ? " (file)" : " (bytes)"));
      ASSERT_EQ(from_file ? stage_file(name) : stage_bytes(name), "");
      // The script gets both the archive and the staging folder, so the expected content comes
      // from the archive and not from a list kept here.
      auto check = run_tool({"/usr/bin/python3", script("check_staged.py"), archive(name), staging()});
      EXPECT_EQ(check.stdout_text, "OK\n");
      EXPECT_EQ(read_file(marker()), R"({"version":1})");
      EXPECT_EQ(live_library(root_), before_);
    }
  }
}

TEST_F(RestoreStaging, ASecondImportReplacesTheFirst) {
  ASSERT_EQ(stage_bytes("good"), "");
  // The check below compares with the second archive, so files left over from the first must not
  // remain mixed in.
  ASSERT_EQ(stage_bytes("good_other"), "");
  auto check = run_tool({"/usr/bin/python3", script("check_staged.py"), archive("good_other"), staging()});
  EXPECT_EQ(check.stdout_text, "OK\n");
}

TEST_F(RestoreStaging, SizeLimitsAtTheirBoundaries) {
  BackupLimits total;
  total.max_total_bytes = 1000;
  // The limit is inclusive: a total of 1000 passes a limit of 1000 and fails one of 999. The
  // second call also removes the staging that the first one made, unlike the file size refusal
  // further down.
  EXPECT_EQ(stage_bytes("sizes_1000", total), "");
  total.max_total_bytes = 999;
  EXPECT_EQ(stage_bytes("sizes_1000", total), "Backup is too large.");
  EXPECT_FALSE(fs::exists(staging()));

  // An archive over the file limit is refused before the earlier staging is touched.
  ASSERT_EQ(stage_bytes("good"), "");
  BackupLimits file;
  file.max_file_bytes = fs::file_size(archive("media_only"));
  EXPECT_EQ(stage_bytes("media_only", file), "");
  // The accepted media_only import has replaced the staging, so "good" is staged again to have
  // something that the refusals could damage.
  ASSERT_EQ(stage_bytes("good"), "");
  // One byte under the archive's own size, which makes the same archive that just passed too
  // large.
  file.max_file_bytes -= 1;
  EXPECT_EQ(stage_bytes("media_only", file), "Backup file is too large.");
  EXPECT_EQ(stage_file("media_only", file), "Backup file is too large.");
  auto check = run_tool({"/usr/bin/python3", script("check_staged.py"), archive("good"), staging()});
  EXPECT_EQ(check.stdout_text, "OK\n") << "the earlier staging was touched";
}

TEST_F(RestoreStaging, RealSizeByteArrayOverTheLimitIsRefusedUntouched) {
  // This is 256 MiB plus one byte, tried against the default limits instead of a lowered one.
  std::vector<std::uint8_t> huge(268435457, 0);
  EXPECT_EQ(stage_backup_bytes(root_, huge, BackupLimits{}), "Backup file is too large.");
  EXPECT_FALSE(fs::exists(staging()));
}

// What the writer makes, the importer stages unchanged.
TEST_F(RestoreStaging, WrittenBackupIsStagedByteForByte) {
  // The name has a letter outside ASCII, so the entry name must survive both the writer and the
  // importer.
  write_file(root_ / "media/live/Lied ü.txt", "umlaut");
  const fs::path out = temp_.path() / "export.quarn.zip";
  ASSERT_TRUE(write_backup_archive_from(root_, out, {}).ok());
  std::string data = read_file(out);
  ASSERT_EQ(stage_backup_bytes(root_, std::vector<std::uint8_t>(data.begin(), data.end()), {}), "");
  // Staged files sit below data/ in the staging folder, under the same relative paths as in the
  // library.
  EXPECT_EQ(read_file(staging() / "data/media/live/photo.jpg"), read_file(root_ / "media/live/photo.jpg"));
  EXPECT_EQ(read_file(staging() / "data/media/live/Lied ü.txt"), "umlaut");
  EXPECT_EQ(count_rows(staging() / "data/quarn.db", "live"), 1);
  EXPECT_FALSE(fs::exists(staging() / "data/quarn.db-shm")) << "the staged database was opened for writing";
}

}  // namespace
}  // namespace quarn::backup::test
