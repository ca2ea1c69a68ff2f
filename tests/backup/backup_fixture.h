#pragma once
// Temporary libraries on disk for the backup tests, and the independent
// checks run on the archives they produce.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/temp_dir.h"

namespace quarn::backup::test {
namespace fs = std::filesystem;

// Each test's folder is named after the suite.
class TempDir : public quarn::test::TempDir {
 public:
  TempDir() : quarn::test::TempDir("quarn-backup-test") {}
};
using quarn::test::random_bytes;
using quarn::test::read_file;
using quarn::test::write_file;

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, SqliteCloser>;

inline Db open_db(const fs::path& path) {
  fs::create_directories(path.parent_path());
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  return Db(raw);
}

inline void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

inline std::int64_t count_rows(const fs::path& database, const std::string& table) {
  Db db = open_db(database);
  sqlite3_stmt* stmt = nullptr;
  std::string sql = "SELECT count(*) FROM " + table;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return -1;
  std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return n;
}

// Runs an external program with PATH only; answers its result.
inline quarn::test::ProcessResult run_tool(const std::vector<std::string>& argv,
                                           int timeout_ms = 120000) {
  return quarn::test::run_process(argv, {{"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}},
                                  std::chrono::milliseconds(timeout_ms));
}

inline std::string script(const std::string& name) {
  return std::string(QUARN_SOURCE_DIR) + "/tests/backup/" + name;
}

// Every file left in a folder (scratch files of a failed backup included).
inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quarn::backup::test
