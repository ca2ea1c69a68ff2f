// The real host binary, started without a display: everything before the
// shell starts (data folder, restore at start) still happens, and the program
// then says clearly that it needs a display.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "app/library_lock.h"
#include "db/migrations.h"
#include "shell/sql/migrator.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace quarn::app {
namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
    // not a literal.
    std::string pattern = (fs::temp_directory_path() / "quarn-startup-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With the error_code overload a failed removal ends up in ec and does not throw out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Both variables name the test's own folder, and the tests then look for the library in the Quarn
// folder below it.
test::ProcessResult run_host_without_display(const fs::path& appdata) {
  return test::run_process({QUARN_HOST_BINARY}, {{"APPDATA", appdata.string()}, {"HOME", appdata.string()}},
                           std::chrono::seconds(20));
}

void write_file(const fs::path& p, const std::string& text) {
  // ofstream creates no folders, so the parents come first. The unnamed stream closes at the end
  // of its statement, which hands over the whole text before a host is started.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A failed ASSERT leaves only this helper, and the calling test goes on. Once the handle is in the
// unique_ptr, each way out closes it.
void make_database(const fs::path& p, const std::string& song_title) {
  fs::create_directories(p.parent_path());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
  ASSERT_EQ(shell::sql::apply_migrations(db.get(), db::database_migrations()), std::nullopt);
  std::string sql = "INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ('s1', '" +
                    song_title + "', '', 'x', 'x')";
  ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

// Problems come back as text, so a failed comparison shows what went wrong: a missing file gives
// "<cannot open>", a database without the songs table "<no songs>", an empty table "". Opening
// read-only keeps the check from creating the file it asks about.
std::string song_title(const fs::path& p) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(p.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "<cannot open>";
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT title FROM songs", -1, &stmt, nullptr) != SQLITE_OK) return "<no songs>";
  // The text belongs to the statement, so it is copied into title before sqlite3_finalize frees
  // it.
  std::string title = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
  // sqlite3_close refuses while a statement is still open, so this must come before db goes out of
  // scope.
  sqlite3_finalize(stmt);
  return title;
}

TEST(HostStartup, WithoutDisplayCreatesTheDataFolderThenSaysWhyItStops) {
  TempDir tmp;
  auto result = run_host_without_display(tmp.path);
  EXPECT_FALSE(result.timed_out);
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.stderr_text.find("display"), std::string::npos) << result.stderr_text;
  EXPECT_TRUE(fs::is_directory(tmp.path / "Quarn"));
}

TEST(HostStartup, AppliesAStagedRestoreBeforeAnythingElse) {
  TempDir tmp;
  const fs::path root = tmp.path / "Quarn";
  make_database(root / "quarn.db", "live");
  make_database(root / ".restore-staging" / "data" / "quarn.db", "restored");
  write_file(root / "pending-restore.json", "{}");

  auto result = run_host_without_display(tmp.path);
  EXPECT_EQ(result.stderr_text.find("pending backup restore failed"), std::string::npos) << result.stderr_text;
  EXPECT_EQ(song_title(root / "quarn.db"), "restored");
  // Marker and staging folder both have to go, or a later start would find the same restore
  // waiting again.
  EXPECT_FALSE(fs::exists(root / "pending-restore.json"));
  EXPECT_FALSE(fs::exists(root / ".restore-staging"));
}

TEST(HostStartup, AFailedRestoreIsOneLineOnStandardErrorAndStartUpGoesOn) {
  TempDir tmp;
  const fs::path root = tmp.path / "Quarn";
  make_database(root / "quarn.db", "live");
  write_file(root / ".restore-staging" / "data" / "quarn.db", "this is not a database");
  write_file(root / "pending-restore.json", "{}");

  auto result = run_host_without_display(tmp.path);
  auto line = result.stderr_text.find("pending backup restore failed: ");
  // This is an ASSERT because line is where the next search starts, and npos would make that
  // search meaningless.
  ASSERT_NE(line, std::string::npos) << result.stderr_text;
  // Start-up went on to the shell, which then stopped for want of a display.
  EXPECT_NE(result.stderr_text.find("display", line), std::string::npos) << result.stderr_text;
  EXPECT_EQ(song_title(root / "quarn.db"), "live");
}

// Another copy holds the library (here the test process itself): a second
// start applies no staged restore, removes no import in progress, and says
// why it stops.
TEST(HostStartup, ASecondCopyTouchesNothingWhileTheFirstHoldsTheLibrary) {
  TempDir tmp;
  const fs::path root = tmp.path / "Quarn";
  make_database(root / "quarn.db", "live");
  make_database(root / ".restore-staging" / "data" / "quarn.db", "restored");
  write_file(root / "pending-restore.json", "{}");
  const fs::path partial = root / "media" / "5b0e7a3c-1f2d-4c5b-9a8e-0d1c2b3a4f5e" / ".incoming.partial";
  write_file(partial, "half a video");
  // Written after make_database has closed its connections, so that SQLite's own work on the
  // database cannot clear the log away.
  write_file(root / "quarn.db-wal", "");
  {
    // first stands for the running copy and must live to the end of this block; its end lets the
    // start after the block take the library.
    const LibraryLock first = LibraryLock::take(root);
    ASSERT_EQ(first.outcome(), LockOutcome::held);
    auto second = run_host_without_display(tmp.path);
    EXPECT_FALSE(second.timed_out);
    EXPECT_NE(second.exit_code, 0);
    EXPECT_NE(second.stderr_text.find("Quarn is already running."), std::string::npos) << second.stderr_text;
    EXPECT_EQ(second.stderr_text.find("display"), std::string::npos) << "went on past the lock: " << second.stderr_text;
    EXPECT_EQ(song_title(root / "quarn.db"), "live");
    EXPECT_TRUE(fs::exists(root / "pending-restore.json"));
    EXPECT_TRUE(fs::exists(root / ".restore-staging" / "data" / "quarn.db"));
    EXPECT_TRUE(fs::exists(root / "quarn.db-wal"));
    EXPECT_TRUE(fs::exists(partial));
  }
  // Once the first is gone, the next start does the work.
  auto next = run_host_without_display(tmp.path);
  EXPECT_NE(next.stderr_text.find("display"), std::string::npos) << next.stderr_text;
  EXPECT_EQ(song_title(root / "quarn.db"), "restored");
  EXPECT_FALSE(fs::exists(partial));
}

}  // namespace
}  // namespace quarn::app
