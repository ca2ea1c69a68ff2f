#pragma once
// Opening one SQLite connection the way every plug-in connection must be set up.
#include <memory>
#include <string>

#include <sqlite3.h>

namespace quarn::shell::sql {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Sqlite = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

inline constexpr int kBusyTimeoutMs = 5000;

// Opens (creating it if needed) the file at exactly `path`, never as a URI,
// then switches on WAL, foreign keys and the busy timeout. On failure answers
// nullptr and puts SQLite's message into *error.
Sqlite open_connection(const std::string& path, std::string* error);

// Runs a script of statements without results; answers SQLite's message on failure.
bool exec_script(sqlite3* db, const std::string& sql, std::string* error);

}  // namespace quarn::shell::sql
