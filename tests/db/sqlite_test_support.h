#pragma once
// Small helpers for tests that look into real SQLite files.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "shell/sql/connection.h"

#include "support/temp_dir.h"

namespace quarn::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir : public quarn::test::TempDir {
 public:
  TempDir() : quarn::test::TempDir("quarn-sql") {}
};

// The error text of one statement, or nullopt when it ran.
inline std::optional<std::string> exec_error(sqlite3* db, const std::string& sql) {
  std::string error;
  if (shell::sql::exec_script(db, sql, &error)) return std::nullopt;
  return error;
}

inline void exec(sqlite3* db, const std::string& sql) {
  if (auto error = exec_error(db, sql)) throw std::runtime_error(*error + " in: " + sql);
}

// Every row, its columns joined with '|' (NULL written as "NULL").
inline std::vector<std::string> rows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
  }
  shell::sql::Statement statement(raw);
  std::vector<std::string> out;
  while (sqlite3_step(raw) == SQLITE_ROW) {
    std::string line;
    for (int c = 0; c < sqlite3_column_count(raw); ++c) {
      if (c) line += '|';
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
      line += text ? text : "NULL";
    }
    out.push_back(line);
  }
  return out;
}

inline std::string scalar(sqlite3* db, const std::string& sql) {
  auto all = rows(db, sql);
  if (all.empty()) throw std::runtime_error("no row from: " + sql);
  return all.front();
}

}  // namespace quarn::testing
