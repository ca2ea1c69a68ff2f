#include "backup/database_snapshot.h"

#include <chrono>
#include <memory>
#include <thread>

#include <sqlite3.h>

#include "db/database_file.h"

namespace quarn::backup {
namespace {

struct SqliteClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteClose>;

std::string sqlite_text(sqlite3* db, int code) {
  return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(code));
}

std::optional<std::string> open(const std::filesystem::path& path, int flags, SqlitePtr& out) {
  sqlite3* raw = nullptr;
  // The data folder may be named "file:…"; SQLite would read that as a URI.
  int rc = db::open_database_file(path, flags, &raw);
  out.reset(raw);
  if (rc != SQLITE_OK) return sqlite_text(raw, rc);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> snapshot_database(const std::filesystem::path& source,
                                             const std::filesystem::path& target,
                                             int busy_timeout_ms) {
  SqlitePtr from;
  // Read-write, so the connection can take part in the WAL index like the
  // UI's own connections do; the backup only reads through it.
  if (auto error = open(source, SQLITE_OPEN_READWRITE, from)) return error;
  sqlite3_busy_timeout(from.get(), busy_timeout_ms);
  SqlitePtr to;
  if (auto error = open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, to)) return error;

  std::unique_ptr<sqlite3_backup, decltype(&sqlite3_backup_finish)> copy(
      sqlite3_backup_init(to.get(), "main", from.get(), "main"), &sqlite3_backup_finish);
  if (!copy) return std::string(sqlite3_errmsg(to.get()));

  // One step copies every page inside a single read transaction, which is
  // what makes the copy consistent. A writer holding the source's lock makes
  // the step answer busy; retry until the time-out like a busy handler would.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busy_timeout_ms);
  int rc = SQLITE_OK;
  for (;;) {
    rc = sqlite3_backup_step(copy.get(), -1);
    if (rc == SQLITE_DONE) break;
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    break;
  }
  sqlite3_backup* finished = copy.release();
  int finish_rc = sqlite3_backup_finish(finished);
  if (rc != SQLITE_DONE) return std::string(sqlite3_errstr(rc));
  if (finish_rc != SQLITE_OK) return std::string(sqlite3_errmsg(to.get()));
  return std::nullopt;
}

}  // namespace quarn::backup
