// The live route's reader against real SQLite files: kept connections that
// follow the file at the path and never hold back the page's writes.
#include "clicker_server/http/live_snapshot.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "db/sqlite_test_support.h"

namespace quarn::clicker::http {
namespace {
namespace fs = std::filesystem;
using quarn::testing::exec;
using quarn::testing::rows;
using quarn::testing::TempDir;

// A writer connection like the page's: WAL, kept open while the reader polls.
shell::sql::Sqlite make_live_database(const fs::path& path, const std::string& snapshot) {
  std::string error;
  auto db = shell::sql::open_connection(path.string(), &error);
  if (!db) throw std::runtime_error(error);
  exec(db.get(), "CREATE TABLE present_live (id INTEGER PRIMARY KEY, present_snapshot TEXT);"
                 "INSERT INTO present_live VALUES (1, '" + snapshot + "');");
  return db;
}

void set_snapshot(sqlite3* db, const std::string& snapshot) {
  exec(db, "UPDATE present_live SET present_snapshot = '" + snapshot + "' WHERE id = 1");
}

TEST(LiveSnapshotReader, KeepsItsConnectionWhileFollowingTheFileAtThePath) {
  TempDir temp;
  const fs::path database = temp.path() / "quarn.db";
  LiveSnapshotReader reader;

  LiveRead missing = reader.read_once(database);
  EXPECT_EQ(missing.status, LiveReadStatus::ok);
  EXPECT_EQ(missing.snapshot_text, "{}");
  EXPECT_FALSE(fs::exists(database)) << "the read never creates the file";

  auto writer = make_live_database(database, "A");
  EXPECT_EQ(reader.read_once(database).snapshot_text, "A");
  EXPECT_EQ(reader.idle_connections(), 1u);
  set_snapshot(writer.get(), "B");
  EXPECT_EQ(reader.read_once(database).snapshot_text, "B") << "a kept connection sees the newest row";
  EXPECT_EQ(reader.idle_connections(), 1u) << "the connection was reused, not opened again";

  // Between polls the kept connection holds no read transaction, so the
  // page's checkpoint can empty the log (busy = 0).
  EXPECT_EQ(rows(writer.get(), "PRAGMA wal_checkpoint(TRUNCATE)"), std::vector<std::string>{"0|0|0"});

  // Another file renamed over the path is read, not the one kept open.
  const fs::path other = temp.path() / "other.db";
  make_live_database(other, "C").reset();
  fs::rename(other, database);
  EXPECT_EQ(reader.read_once(database).snapshot_text, "C");
  EXPECT_EQ(reader.idle_connections(), 1u) << "the connection to the replaced file was closed";

  writer.reset();
  fs::remove(database);
  LiveRead gone = reader.read_once(database);
  EXPECT_EQ(gone.status, LiveReadStatus::ok);
  EXPECT_EQ(gone.snapshot_text, "{}");
  EXPECT_EQ(reader.idle_connections(), 0u) << "nothing is held open for a file that is gone";
  EXPECT_FALSE(fs::exists(database));

  fs::create_directories(database);
  EXPECT_EQ(reader.read_once(database).status, LiveReadStatus::failed) << "a folder in place of the file";
  EXPECT_EQ(reader.idle_connections(), 0u);
}

TEST(LiveSnapshotReader, LockedDatabaseIsBusyAndReadableOnceFree) {
  TempDir temp;
  const fs::path database = temp.path() / "quarn.db";
  auto writer = make_live_database(database, "A");
  exec(writer.get(), "PRAGMA journal_mode=DELETE");
  LiveSnapshotReader reader;
  EXPECT_EQ(reader.read_once(database).snapshot_text, "A");

  exec(writer.get(), "BEGIN EXCLUSIVE; UPDATE present_live SET present_snapshot = 'B'");
  EXPECT_EQ(reader.read_once(database).status, LiveReadStatus::busy);
  exec(writer.get(), "COMMIT");
  EXPECT_EQ(reader.read_once(database).snapshot_text, "B");
  EXPECT_EQ(reader.idle_connections(), 1u);

  exec(writer.get(), "DELETE FROM present_live");
  EXPECT_EQ(reader.read_once(database).status, LiveReadStatus::failed) << "no row";
}

// Readers on many workers at once each get a connection of their own and
// give it back: never more kept than read at the same time.
TEST(LiveSnapshotReader, ConcurrentReadersShareAtMostOneConnectionEach) {
  TempDir temp;
  const fs::path database = temp.path() / "quarn.db";
  auto writer = make_live_database(database, "A");
  LiveSnapshotReader reader;
  constexpr int kThreads = 6;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        LiveRead read = reader.read_once(database);
        if (read.status != LiveReadStatus::ok || read.snapshot_text != "A") ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(reader.idle_connections(), 1u);
  EXPECT_LE(reader.idle_connections(), static_cast<std::size_t>(kThreads));
}

}  // namespace
}  // namespace quarn::clicker::http
