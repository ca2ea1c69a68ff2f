#pragma once
// Running one call's statement on a connection (from its worker thread).
#include <string_view>

#include "shell/outcome.h"
#include "shell/sql/connection.h"

namespace quarn::shell::sql {

// Rows as objects keyed by column name (a later column of the same name wins):
// INTEGER -> integer, REAL -> number, TEXT -> text (invalid UTF-8 replaced),
// NULL -> null, BLOB -> array of byte values.
Outcome run_select(sqlite3* db, std::string_view query, const Json& values);

// [rowsAffected, lastInsertId]. Rows a statement yields are stepped over.
Outcome run_execute(sqlite3* db, std::string_view query, const Json& values);

// The connection is shared by every window, so a transaction must not outlive
// the call that opened it: it would swallow the other window's statements.
inline constexpr std::string_view kTransactionLeftOpen =
    "the statement left a transaction open; it was rolled back (each call must commit on its own)";

}  // namespace quarn::shell::sql
