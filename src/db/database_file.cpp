/*
 * Opens SQLite files by literal path: "file:a.db" is passed as "./file:a.db", while an absolute
 * path begins with "/" and goes through unchanged.
 */
#include "db/database_file.h"

#include <string_view>

namespace quarn::db {

std::string literal_database_name(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (std::string_view(text).starts_with("file:") || text == ":memory:") return "./" + text;
  return text;
}

int open_database_file(const std::filesystem::path& path, int flags, sqlite3** db) {
  return sqlite3_open_v2(literal_database_name(path).c_str(), db, flags, nullptr);
}

}  // namespace quarn::db
