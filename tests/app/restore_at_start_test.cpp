/*
 * Runs the start-up restore against real folder trees and real SQLite files. A table case plants a
 * tree from a map of path to content, calls apply_pending_restore_in on it, and matches a snapshot
 * of the result against the expected map, so a leftover or lost entry fails as surely as wrong
 * content. A restore is pending while pending-restore.json is a regular file, with the new media
 * and database under .restore-staging/data. Separate tests cover the write-ahead log, failures
 * part-way with a retry, and the entry point that finds its root through APPDATA.
 */
#include "app/restore_at_start.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/migrations.h"
#include "shell/sql/migrator.h"
#include "support/temp_dir.h"

namespace quarn::app {
namespace {
namespace fs = std::filesystem;

using SqliteHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// ---------------------------------------------------------------- fixtures

class TempDir : public quarn::test::TempDir {
 public:
  TempDir() : quarn::test::TempDir("quarn-restore") {}
};

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // For an empty file this inserts nothing and sets failbit on bytes, yet str() still returns "".
  // A file that cannot be opened reads as "" too.
  bytes << in.rdbuf();
  return bytes.str();
}

// A folder tree as relative path -> content. Folders map to "<dir>" and
// links to "-> target", so one comparison shows every stray or missing entry.
using Tree = std::map<std::string, std::string>;
constexpr const char* kDir = "<dir>";

Tree snapshot(const fs::path& root) {
  Tree tree;
  // The iterator does not descend into linked folders by default, so a link shows up as one entry
  // and its target's files stay out of the tree.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().lexically_relative(root).generic_string();
    // The link test comes first because is_directory follows links: a link to a folder would
    // otherwise be recorded as "<dir>".
    if (it->is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[name] = kDir;
    } else {
      tree[name] = read_file(it->path());
    }
  }
  return tree;
}

// Keys ending in "/" are folders; every other key is a file with that content.
void plant(const fs::path& root, const Tree& tree) {
  for (const auto& [name, content] : tree) {
    if (name.ends_with('/')) {
      fs::create_directories(root / name);
    } else {
      write_file(root / name, content);
    }
  }
}

// The tree `plant` makes, as `snapshot` reports it (parent folders included).
Tree expected_tree(const Tree& planted) {
  Tree tree;
  for (const auto& [name, content] : planted) {
    // The trailing slash is cut because snapshot reports folders without one. The loop below then
    // climbs until the parent is empty, so "media/n/new.jpg" also adds "media/n" and "media".
    std::string key = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
    tree[key] = name.ends_with('/') ? kDir : content;
    for (fs::path parent = fs::path(key).parent_path(); !parent.empty();
         parent = parent.parent_path()) {
      tree[parent.generic_string()] = kDir;
    }
  }
  return tree;
}

SqliteHandle open_database(const fs::path& path) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
  // The handle gets its owner before the code is checked: sqlite3_open_v2 usually hands one back
  // on failure as well, and it needs closing.
  SqliteHandle db(raw, &sqlite3_close);
  if (code != SQLITE_OK) throw std::runtime_error("cannot open " + path.string());
  return db;
}

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error(sql + ": " + text);
  }
}

std::vector<std::string> column_texts(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  }
  // The owner finalizes the statement even if an exception leaves the loop; a statement still open
  // would make sqlite3_close refuse with SQLITE_BUSY.
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
  std::vector<std::string> texts;
  while (sqlite3_step(statement.get()) == SQLITE_ROW) {
    // The pointer lasts only until the next step or finalize, so the text is copied at once. An
    // SQL NULL arrives as a null pointer and is listed as "NULL".
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    texts.emplace_back(text != nullptr ? text : "NULL");
  }
  return texts;
}

// A library database as this build makes it, plus a probe table whose rows
// say which library they came from.
void add_probe_rows(sqlite3* db, const std::string& origin, int count) {
  exec(db, "CREATE TABLE IF NOT EXISTS restore_probe (origin TEXT NOT NULL, n INTEGER NOT NULL)");
  for (int n = 1; n <= count; ++n) {
    exec(db, "INSERT INTO restore_probe VALUES ('" + origin + "', " + std::to_string(n) + ")");
  }
}

void migrate(sqlite3* db) {
  if (auto error = shell::sql::apply_migrations(db, db::database_migrations())) {
    throw std::runtime_error("migrations failed: " + *error);
  }
}

// Builds a fully migrated library with three probe rows in a scratch folder and returns the file's
// bytes. extra_sql runs last, so a case can alter the migration records after they have been
// written.
std::string library_bytes(const std::string& origin, const std::string& extra_sql = "") {
  TempDir scratch;
  const fs::path path = scratch.path() / "library.db";
  {
    // The connection closes at the end of this block, so the file is complete before read_file
    // takes its bytes.
    SqliteHandle db = open_database(path);
    migrate(db.get());
    add_probe_rows(db.get(), origin, 3);
    if (!extra_sql.empty()) exec(db.get(), extra_sql);
  }
  return read_file(path);
}

// Lists rows as "staged:1", "staged:2": the origin tells which library the file at path holds, and
// rowid order keeps the order of insertion.
std::vector<std::string> probe_rows(const fs::path& path) {
  SqliteHandle db = open_database(path);
  return column_texts(db.get(), "SELECT origin || ':' || n FROM restore_probe ORDER BY rowid");
}

// A database file made by `setup` on a fresh connection.
std::string database_bytes(const std::function<void(sqlite3*)>& setup) {
  TempDir scratch;
  const fs::path path = scratch.path() / "made.db";
  {
    SqliteHandle db = open_database(path);
    setup(db.get());
  }
  return read_file(path);
}

// A library written by an older build: only the first `count` migrations.
std::string older_library_bytes(std::size_t count) {
  return database_bytes([count](sqlite3* db) {
    auto list = db::database_migrations();
    list.resize(count);
    if (auto error = shell::sql::apply_migrations(db, list)) throw std::runtime_error(*error);
    add_probe_rows(db, "older", 1);
  });
}

// Built on first use and kept, so the bytes a case plants and the bytes it expects are the same
// string. Building it again would run the migrations once more and need not give identical bytes.
const std::string& staged_library() {
  static const std::string bytes = library_bytes("staged");
  return bytes;
}

// A rename that fails as a move across file systems does, for one source only.
RestoreFileOps rename_fails_for(const fs::path& failing_source) {
  RestoreFileOps ops;
  // Sources other than the failing one go through the real fs::rename, so moving the live media
  // aside still works and only the staged folder falls back to copying. The path is captured by
  // value because the returned ops may outlive the argument.
  ops.rename = [failing_source](const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (from == failing_source) {
      ec = std::make_error_code(std::errc::cross_device_link);
      return;
    }
    fs::rename(from, to, ec);
  };
  return ops;
}

constexpr const char* kMarker = "pending-restore.json";
constexpr const char* kStagedDb = ".restore-staging/data/quarn.db";
// Not a database: the cases only compare these bytes, to tell the live file from a staged one.
const std::string kLive = "live library bytes";

// ---------------------------------------------------------------- the table

struct RestoreCase {
  const char* name;
  Tree before;
  Tree after;
  std::string error;  // expected error text; empty for success
};

// In the rejected cases the marker and the whole staging folder go away and the live files stay as
// they were, even when media was staged alongside. A bad database abandons the restore instead of
// leaving it to be retried, so it has to be found out before the media is swapped.
std::vector<RestoreCase> restore_cases() {
  const std::string& staged = staged_library();
  const std::string not_sqlite = "PK\x03\x04 a zip where a database should be";
  const std::string newer = library_bytes(
      "newer",
      "INSERT INTO quarn_schema_migrations (version, description, success, checksum) "
      "VALUES (99, 'from_a_newer_build', 1, zeroblob(48))");
  const std::string edited = library_bytes(
      "edited", "UPDATE quarn_schema_migrations SET checksum = zeroblob(48) WHERE version = 3");
  // Half the file still begins with the SQLite header, so it passes as a database file and fails
  // only when SQLite reads further. The expected text is therefore "database disk image is
  // malformed" and not "not a SQLite database file".
  const std::string torn = staged.substr(0, staged.size() / 2);
  // Library tables under another bookkeeping name, as another build writes them.
  const std::string foreign = database_bytes([](sqlite3* db) {
    exec(db, "CREATE TABLE other_schema_history (version INTEGER PRIMARY KEY)");
    exec(db, "CREATE TABLE songs (id TEXT PRIMARY KEY, title TEXT, artist TEXT)");
  });
  // The record table exists but holds no rows. That counts as having no records, so this case
  // expects the same error as the foreign one.
  const std::string records_but_no_rows = database_bytes([](sqlite3* db) {
    exec(db, "CREATE TABLE quarn_schema_migrations (version INTEGER PRIMARY KEY, description TEXT NOT NULL, "
             "installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, success INTEGER NOT NULL, "
             "checksum BLOB NOT NULL, execution_time INTEGER NOT NULL DEFAULT -1)");
    exec(db, "CREATE TABLE songs (id TEXT PRIMARY KEY)");
  });
  // Deleting record 3 leaves later ones in place. That is a hole in the sequence, unlike an older
  // library, whose records simply end earlier and which is accepted.
  const std::string gap = library_bytes("gap", "DELETE FROM quarn_schema_migrations WHERE version = 3");
  // Creating and dropping a table makes SQLite write a real file with a header and no tables. A
  // connection that wrote nothing would give zero bytes, which is one of the rejected cases.
  const std::string empty = database_bytes([](sqlite3* db) {
    exec(db, "CREATE TABLE scratch (x); DROP TABLE scratch");
  });
  const std::string older = older_library_bytes(5);

  // Without a regular marker file nothing is touched, not even the staging folder; with one,
  // marker and staging are gone afterwards in every row. A restored database takes the old -wal,
  // -shm and -journal files away, while a media-only restore leaves the live database alone.
  // Staged media replaces the live folder whole: media/a is gone once media/n is in.
  return {
      {"marker without staging",
       {{kMarker, "{}"}, {"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       {{"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       ""},
      {"database only",
       {{kMarker, "{}"}, {kStagedDb, staged}, {"media/a/a.jpg", "A"}, {"quarn.db", kLive},
        {"quarn.db-wal", "old log"}, {"quarn.db-shm", "old index"}, {"quarn.db-journal", "hot"}},
       {{"media/a/a.jpg", "A"}, {"quarn.db", staged}},
       ""},
      {"media only",
       {{kMarker, "{}"}, {".restore-staging/data/media/n/new.jpg", "N"}, {"media/a/a.jpg", "A"},
        {"quarn.db", kLive}},
       {{"media/n/new.jpg", "N"}, {"quarn.db", kLive}},
       ""},
      {"media and database",
       {{kMarker, "{}"}, {".restore-staging/data/media/n/new.jpg", "N"}, {kStagedDb, staged},
        {"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       {{"media/n/new.jpg", "N"}, {"quarn.db", staged}},
       ""},
      {"no live media or database yet",
       {{kMarker, "{}"}, {".restore-staging/data/media/n/new.jpg", "N"}, {kStagedDb, staged}},
       {{"media/n/new.jpg", "N"}, {"quarn.db", staged}},
       ""},
      {"stale swap folder of a finished restore",
       {{kMarker, "{}"}, {".restore-staging/data/media/n/new.jpg", "N"},
        {".media.pre-restore-swap/old/ancient.jpg", "X"}, {"media/a/a.jpg", "A"}},
       {{"media/n/new.jpg", "N"}},
       ""},
      {"no marker",
       {{".restore-staging/data/media/n/new.jpg", "N"}, {kStagedDb, staged}, {"media/a/a.jpg", "A"},
        {"quarn.db", kLive}},
       {{".restore-staging/data/media/n/new.jpg", "N"}, {kStagedDb, staged}, {"media/a/a.jpg", "A"},
        {"quarn.db", kLive}},
       ""},
      {"marker is a folder",
       {{"pending-restore.json/", ""}, {kStagedDb, staged}, {"quarn.db", kLive}},
       {{"pending-restore.json/", ""}, {kStagedDb, staged}, {"quarn.db", kLive}},
       ""},
      {"staging is a file",
       {{kMarker, "{}"}, {".restore-staging", "not a folder"}, {"quarn.db", kLive}},
       {{"quarn.db", kLive}},
       ""},
      {"extra entries are ignored",
       {{kMarker, "{}"}, {".restore-staging/manifest.json", "{}"},
        {".restore-staging/data/settings.json", "{}"}, {".restore-staging/data/media/n/new.jpg", "N"},
        {kStagedDb, staged}, {"media/a/a.jpg", "A"}, {"quarn.db", kLive}, {"backups/b.zip", "B"}},
       {{"media/n/new.jpg", "N"}, {"quarn.db", staged}, {"backups/b.zip", "B"}},
       ""},
      {"staged entries of the wrong kind are skipped",
       {{kMarker, "{}"}, {".restore-staging/data/media", "a file"}, {".restore-staging/data/quarn.db/", ""},
        {"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       {{"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       ""},
      {"staged file that is not SQLite",
       {{kMarker, "{}"}, {kStagedDb, not_sqlite}, {".restore-staging/data/media/n/new.jpg", "N"},
        {"media/a/a.jpg", "A"}, {"quarn.db", kLive}, {"quarn.db-wal", "live log"}},
       {{"media/a/a.jpg", "A"}, {"quarn.db", kLive}, {"quarn.db-wal", "live log"}},
       "staged database rejected: not a SQLite database file"},
      {"empty staged database file",
       {{kMarker, "{}"}, {kStagedDb, ""}, {"quarn.db", kLive}},
       {{"quarn.db", kLive}},
       "staged database rejected: not a SQLite database file"},
      {"torn staged database",
       {{kMarker, "{}"}, {kStagedDb, torn}, {".restore-staging/data/media/n/new.jpg", "N"},
        {"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       {{"media/a/a.jpg", "A"}, {"quarn.db", kLive}},
       "staged database rejected: database disk image is malformed"},
      {"staged database from a newer build",
       {{kMarker, "{}"}, {kStagedDb, newer}, {"quarn.db", kLive}},
       {{"quarn.db", kLive}},
       "staged database rejected: migration 99 was previously applied but is missing"},
      {"staged database with an edited migration",
       {{kMarker, "{}"}, {kStagedDb, edited}, {"quarn.db", kLive}},
       {{"quarn.db", kLive}},
       "staged database rejected: migration 3 was previously applied but has been modified"},
      {"staged database with library tables but no migration records",
       {{kMarker, "{}"}, {kStagedDb, foreign}, {"quarn.db", kLive}, {"quarn.db-wal", "live log"}},
       {{"quarn.db", kLive}, {"quarn.db-wal", "live log"}},
       "staged database rejected: it has tables but no record of its migrations"},
      {"staged database with an empty record table beside library tables",
       {{kMarker, "{}"}, {kStagedDb, records_but_no_rows}, {"quarn.db", kLive}},
       {{"quarn.db", kLive}},
       "staged database rejected: it has tables but no record of its migrations"},
      {"staged database whose records skip a migration",
       {{kMarker, "{}"}, {kStagedDb, gap}, {"quarn.db", kLive}},
       {{"quarn.db", kLive}},
       "staged database rejected: migration 3 is missing from its records"},
      {"staged database without any tables",
       {{kMarker, "{}"}, {kStagedDb, empty}, {"quarn.db", kLive}},
       {{"quarn.db", empty}},
       ""},
      {"staged library of an older build",
       {{kMarker, "{}"}, {kStagedDb, older}, {"quarn.db", kLive}},
       {{"quarn.db", older}},
       ""},
  };
}

TEST(RestoreAtStart, AppliesOrAbandonsTheStagedRestore) {
  for (const RestoreCase& c : restore_cases()) {
    TempDir root;
    plant(root.path(), c.before);

    const std::optional<std::string> error = apply_pending_restore_in(root.path());

    EXPECT_EQ(error.value_or(""), c.error) << c.name;
    EXPECT_EQ(snapshot(root.path()), expected_tree(c.after)) << c.name;
  }
}

// The older library the table accepts is one the next load brings up to date.
TEST(RestoreAtStart, AnAcceptedOlderLibraryMigratesOnLoad) {
  TempDir root;
  plant(root.path(), {{kMarker, "{}"}, {kStagedDb, older_library_bytes(5)}, {"quarn.db", kLive}});
  ASSERT_EQ(apply_pending_restore_in(root.path()), std::nullopt);

  SqliteHandle db = open_database(root.path() / "quarn.db");
  EXPECT_EQ(shell::sql::apply_migrations(db.get(), db::database_migrations()), std::nullopt);
  // As many records as the full list has entries: the migrations after the first five were added,
  // and those five were not recorded twice. The probe row below shows that the old data came
  // through.
  EXPECT_EQ(column_texts(db.get(), "SELECT count(*) FROM quarn_schema_migrations"),
            std::vector<std::string>{std::to_string(db::database_migrations().size())});
  EXPECT_EQ(probe_rows(root.path() / "quarn.db"), std::vector<std::string>{"older:1"});
}

// ---------------------------------------------------------------- the write-ahead log

// A previous run that ended without closing its connection leaves committed
// rows only in "quarn.db-wal". Paired with the restored file, SQLite would
// replay those frames over it.
TEST(RestoreAtStart, RowsOnlyInTheOldWriteAheadLogDoNotSurvive) {
  TempDir root, scratch;
  const fs::path live = root.path() / "quarn.db";
  const fs::path crashed = scratch.path() / "crashed.db";
  {
    SqliteHandle writer = open_database(crashed);
    exec(writer.get(), "PRAGMA journal_mode=WAL");
    // With automatic checkpoints off, committed rows stay in the -wal file; by default SQLite
    // moves them into the main file once the log reaches 1000 pages.
    exec(writer.get(), "PRAGMA wal_autocheckpoint=0");
    migrate(writer.get());
    add_probe_rows(writer.get(), "live", 5);
    // The files as a killed process leaves them: nothing checkpointed yet.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      // Copied while writer is still open, since closing the last connection would checkpoint the
      // log and delete it. The empty suffix stands for the main file.
      fs::copy_file(crashed.string() + suffix, live.string() + suffix);
    }
  }
  ASSERT_GT(fs::file_size(live.string() + "-wal"), 0u);
  {
    // The premise: without its log the live file does not even hold the rows.
    fs::copy_file(live, scratch.path() / "file-alone.db");
    // Under its new name the copy has no -wal file beside it, so SQLite shows just what the main
    // file holds.
    SqliteHandle db = open_database(scratch.path() / "file-alone.db");
    ASSERT_TRUE(column_texts(db.get(), "SELECT name FROM sqlite_master WHERE name = 'restore_probe'")
                    .empty());
  }

  // The staged library is itself a WAL-mode file, as a backup taken while
  // the program ran is.
  const fs::path staged = scratch.path() / "staged.db";
  {
    SqliteHandle db = open_database(staged);
    // WAL mode is recorded in the file itself and outlasts the connection. Closing at the end of
    // the block checkpoints the log, so the main file's bytes alone carry the whole library.
    exec(db.get(), "PRAGMA journal_mode=WAL");
    migrate(db.get());
    add_probe_rows(db.get(), "staged", 2);
  }
  plant(root.path(), {{kMarker, "{}"}, {kStagedDb, read_file(staged)}});

  ASSERT_EQ(apply_pending_restore_in(root.path()), std::nullopt);

  // Checked before probe_rows opens the database, because reading a WAL-mode file makes SQLite
  // create new -wal and -shm files.
  EXPECT_FALSE(fs::exists(live.string() + "-wal"));
  EXPECT_FALSE(fs::exists(live.string() + "-shm"));
  EXPECT_EQ(probe_rows(live), (std::vector<std::string>{"staged:1", "staged:2"}));
  SqliteHandle db = open_database(live);
  EXPECT_EQ(column_texts(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(shell::sql::verify_recorded_migrations(db.get(), db::database_migrations()), std::nullopt);
}

// ---------------------------------------------------------------- failures and retries

// The database step fails after the media step succeeded: the old database
// stays, the restore stays pending, and the next start goes straight to the
// database step (the staged media was already moved in).
TEST(RestoreAtStart, FailedDatabaseRemovalIsRetriedAtTheNextStart) {
  TempDir root;
  // Planting quarn.db/in-the-way makes quarn.db a folder with content, so removing it fails with
  // ENOTEMPTY, which is 39 on Linux.
  plant(root.path(), {{kMarker, "{}"},
                      {kStagedDb, staged_library()},
                      {".restore-staging/data/media/n/new.jpg", "N"},
                      {"media/a/a.jpg", "A"},
                      {"quarn.db/in-the-way", "x"}});

  EXPECT_EQ(apply_pending_restore_in(root.path()), "Directory not empty (os error 39)");
  EXPECT_TRUE(fs::is_regular_file(root.path() / kMarker));
  EXPECT_EQ(read_file(root.path() / kStagedDb), staged_library());
  EXPECT_EQ(read_file(root.path() / "quarn.db/in-the-way"), "x");
  EXPECT_EQ(read_file(root.path() / "media/n/new.jpg"), "N");
  EXPECT_FALSE(fs::exists(root.path() / "media/a"));

  fs::remove_all(root.path() / "quarn.db");
  // No staged media is left for this second run, so media/n has to stay as it is; a step that
  // cleared the media folder first would lose it.
  EXPECT_EQ(apply_pending_restore_in(root.path()), std::nullopt);
  EXPECT_EQ(snapshot(root.path()), expected_tree({{"media/n/new.jpg", "N"}, {"quarn.db", staged_library()}}));
}

TEST(RestoreAtStart, MediaThatCannotBeRenamedIsCopied) {
  TempDir root, elsewhere;
  write_file(elsewhere.path() / "private/secret.txt", "not for the library");
  const fs::path staged_media = root.path() / ".restore-staging/data/media";
  plant(root.path(), {{kMarker, "{}"},
                      {".restore-staging/data/media/song/intro.mp3", "I"},
                      {".restore-staging/data/media/song/cover/front.png", "F"},
                      {".restore-staging/data/media/empty/", ""},
                      {".restore-staging/data/media/notes.txt", "T"},
                      {"media/a/a.jpg", "A"}});
  // The link points outside the library. The copy has to make the link anew and not follow it, or
  // private/secret.txt would land in the media folder.
  fs::create_symlink(elsewhere.path() / "private", staged_media / "link");

  EXPECT_EQ(apply_pending_restore_in(root.path(), rename_fails_for(staged_media)), std::nullopt);

  EXPECT_EQ(snapshot(root.path()),
            expected_tree({{"media/song/intro.mp3", "I"},
                           {"media/song/cover/front.png", "F"},
                           {"media/empty/", ""},
                           {"media/notes.txt", "T"},
                           {"media/link", "-> " + (elsewhere.path() / "private").string()}}));
}

// An earlier attempt moved the original media aside and then failed half-way
// through copying the staged media in. Retrying must not delete the original
// while "media" holds only part of the new media. A swap folder left by an
// older, finished restore is no original of this one and must not be taken
// for it.
TEST(RestoreAtStart, RetryAfterAFailedMediaCopyKeepsTheOriginalUntilTheNewOneIsIn) {
  const Tree original = {{"a/a.jpg", "A"}, {"b/b.mp4", "B"}};
  const Tree no_left_over = {};
  const Tree left_over = {{".media.pre-restore-swap/ancient/x.jpg", "X"}};
  for (const Tree* before : {&no_left_over, &left_over}) {
    const char* variant = before == &left_over ? "with a left-over swap folder" : "plain";
    TempDir root;
    const fs::path staged_media = root.path() / ".restore-staging/data/media";
    // plant only adds entries, so the three calls build up one root: the left-over swap folder if
    // there is one, the live media, then the staged restore.
    plant(root.path(), *before);
    plant(root.path() / "media", original);
    plant(root.path(), {{kMarker, "{}"},
                        {".restore-staging/data/media/n/new.jpg", "N"},
                        {".restore-staging/data/media/m/more.jpg", "M"}});
    // A named pipe cannot be copied as a file, so the copy stops there.
    const fs::path pipe = staged_media / "n/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << errno;
    const RestoreFileOps ops = rename_fails_for(staged_media);

    // The second attempt starts from what the first one left: media is partly filled and the swap
    // folder holds the original. It must neither move the partial media aside as if it were the
    // original nor clear the swap folder as a left-over.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      EXPECT_EQ(apply_pending_restore_in(root.path(), ops), "Invalid argument (os error 22)")
          << variant << ", attempt " << attempt;
      // In the left-over variant this also shows that ancient/x.jpg was cleared away before the
      // original moved in.
      EXPECT_EQ(snapshot(root.path() / ".media.pre-restore-swap"), expected_tree(original))
          << variant << ", attempt " << attempt;
      EXPECT_TRUE(fs::is_regular_file(root.path() / kMarker)) << variant;
      // The staged files are still in place after a failed copy, so the next attempt can start
      // over from them.
      EXPECT_EQ(read_file(staged_media / "n/new.jpg"), "N") << variant;
    }

    // Without the pipe the copy can finish. Only then do the swap folder, the staging folder and
    // the marker go, as the snapshot of the whole root shows.
    fs::remove(pipe);
    EXPECT_EQ(apply_pending_restore_in(root.path(), ops), std::nullopt) << variant;
    EXPECT_EQ(snapshot(root.path()),
              expected_tree({{"media/n/new.jpg", "N"}, {"media/m/more.jpg", "M"}}))
        << variant;
  }
}

// ---------------------------------------------------------------- helpers and the real root

TEST(RestoreAtStart, CopyDirRecursiveReplacesFilesAndReportsTheFirstFailure) {
  TempDir from, to;
  plant(from.path(), {{"top.txt", "new top"}, {"deep/er/leaf.txt", "leaf"}});
  fs::create_symlink("../top.txt", from.path() / "deep/link");
  plant(to.path(), {{"target/top.txt", "old top"}, {"target/deep/link", "old file"},
                    {"target/kept.txt", "kept"}});

  EXPECT_EQ(copy_dir_recursive(from.path(), to.path() / "target"), std::nullopt);
  EXPECT_EQ(snapshot(to.path() / "target"), expected_tree({{"top.txt", "new top"},
                                                           {"deep/er/leaf.txt", "leaf"},
                                                           {"deep/link", "-> ../top.txt"},
                                                           {"kept.txt", "kept"}}));

  EXPECT_EQ(copy_dir_recursive(from.path() / "missing", to.path() / "other"),
            "No such file or directory (os error 2)");
}

TEST(RestoreAtStart, AppliesInTheDataRootOfTheEnvironment) {
  TempDir appdata;
  const char* old = std::getenv("APPDATA");
  // Copied into a string of its own, because the setenv below may invalidate getenv's pointer;
  // nullopt records that the variable was unset.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("APPDATA", appdata.path().c_str(), 1);
  const fs::path root = appdata.path() / "Quarn";
  plant(root, {{kMarker, "{}"}, {kStagedDb, staged_library()}, {"quarn.db", kLive}});

  const std::optional<std::string> error = apply_pending_restore();

  // The variable is put back before the checks, which need only the saved error and the files on
  // disk, so later tests see the environment unchanged.
  if (saved) {
    ::setenv("APPDATA", saved->c_str(), 1);
  } else {
    ::unsetenv("APPDATA");
  }
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(snapshot(root), expected_tree({{"quarn.db", staged_library()}}));
}

}  // namespace
}  // namespace quarn::app
