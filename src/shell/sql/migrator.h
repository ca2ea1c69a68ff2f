#pragma once
// Applying and checking the ordered migrations of one SQLite database.
//
// Bookkeeping table (ours, created when missing):
//   CREATE TABLE IF NOT EXISTS quarn_schema_migrations (
//     version INTEGER PRIMARY KEY, description TEXT NOT NULL,
//     installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
//     success INTEGER NOT NULL, checksum BLOB NOT NULL,
//     execution_time INTEGER NOT NULL DEFAULT -1)
// checksum is the raw 48-byte SHA-384 of the migration's SQL text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "db/migrations.h"

namespace quarn::shell::sql {

std::string sha384(std::string_view bytes);  // raw 48 bytes

// Refusal text when the database's records disagree with the list (a failed
// row, a recorded version missing from the list, a changed checksum); nullopt
// when they agree. A database without the bookkeeping table agrees.
std::optional<std::string> verify_recorded_migrations(sqlite3* db,
                                                      const std::vector<db::Migration>& list);

// Why a database this build did not make (a backup, a staged restore) cannot
// become the library: `foreign` when it holds tables but none of our records,
// `incompatible` when its records are not a prefix of `list` (a newer
// migration, a changed checksum, a failed row, a gap) or cannot be read.
struct LibraryRefusal {
  enum class Kind { foreign, incompatible };
  Kind kind;
  std::string reason;
};

// nullopt when loading the database under `list` will work: it holds no
// tables at all, or its records are the first versions of `list` with the
// same checksums (any later ones are applied on load).
std::optional<LibraryRefusal> verify_library_opens(sqlite3* db, const std::vector<db::Migration>& list);

// Verifies, then applies every missing version in ascending order, each in a
// transaction of its own. Answers the failure text, or nullopt on success.
std::optional<std::string> apply_migrations(sqlite3* db, const std::vector<db::Migration>& list);

}  // namespace quarn::shell::sql
