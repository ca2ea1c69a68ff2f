#include "shell/sql/connection.h"

#include <chrono>
#include <thread>

#include "db/database_file.h"

namespace quarn::shell::sql {
namespace {

// Tries a taken lock again every millisecond until kBusyTimeoutMs have passed. SQLite's
// own handler backs off to 100 ms between tries, and so can miss, again and again, the
// short gaps between the transactions of a writer that holds the lock most of the time
// (the host's Bible index build): a page's save then waited seconds.
int retry_often(void*, int count) {
  thread_local std::chrono::steady_clock::time_point started;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) started = now;
  if (now - started >= std::chrono::milliseconds(kBusyTimeoutMs)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

}  // namespace

bool exec_script(sqlite3* db, const std::string& sql, std::string* error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  if (error) *error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return false;
}

Sqlite open_connection(const std::string& path, std::string* error) {
  if (path.empty()) {
    // SQLite would open a private temporary database: nothing the UI wrote would last.
    if (error) *error = "unable to open database file: the database path is empty";
    return nullptr;
  }
  sqlite3* raw = nullptr;
  const int rc = db::open_database_file(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &raw);
  Sqlite db(raw);  // a failed open still allocates a handle that must be closed
  if (rc != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  // The timeout first: switching to WAL needs a lock another connection
  // (the host's backup checkpoint) may hold for a moment.
  sqlite3_busy_handler(db.get(), retry_often, nullptr);
  // The page has no business opening other files through this connection.
  sqlite3_limit(db.get(), SQLITE_LIMIT_ATTACHED, 0);
  if (!exec_script(db.get(), "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", error)) {
    return nullptr;
  }
  return db;
}

}  // namespace quarn::shell::sql
