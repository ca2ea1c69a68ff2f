#pragma once
// Opening quarn.db, or any database file of the data folder, by its path.
//
// Debian's SQLite takes every file name beginning with "file:" as a URI,
// whatever the open flags say, and ":memory:" is no file at all. A data
// folder may be named like that (APPDATA is used as given, relative or not),
// so every opener in the host goes through here.
#include <filesystem>
#include <string>

#include <sqlite3.h>

namespace quarn::db {

// The name to hand SQLite so that it opens exactly `path`, taken literally:
// "./" in front of a relative "file:…" or ":memory:" names the same file.
std::string literal_database_name(const std::filesystem::path& path);

// sqlite3_open_v2 on the literal name. As with SQLite, *db may be set even
// when the answer is not SQLITE_OK, and must then still be closed.
int open_database_file(const std::filesystem::path& path, int flags, sqlite3** db);

}  // namespace quarn::db
