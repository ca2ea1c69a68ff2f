#pragma once
// The ordered schema migrations. Their SQL texts are the files under
// migrations/ (CRLF, byte-exact: the SQL plug-in records a SHA-384 of each).
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::db {

struct Migration {
  std::int64_t version = 0;
  std::string description;
  std::string sql;  // exact bytes of the file
};

// The 17 migrations in ascending order. File names are "NNNN_<description>.sql".
std::vector<Migration> database_migrations();

}  // namespace quarn::db
