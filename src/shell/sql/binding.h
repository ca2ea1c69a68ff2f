#pragma once
// Turning one call's query text and values into a prepared, bound statement.
//
// Parameters are written $1 … $n and each value is bound by that name: SQLite
// numbers parameters in order of first appearance, so in "… $2 … $1" the
// first slot is $2, and binding by position would swap the two values.
#include <optional>
#include <string>
#include <string_view>

#include "shell/outcome.h"
#include "shell/sql/connection.h"

namespace quarn::shell::sql {

// Throws ArgumentError unless `values` is an array of null, numbers, texts and
// booleans (missing or null counts as empty). Answers the array.
Json checked_values(const Json& args, std::string_view command);

struct Prepared {
  Statement statement;  // null when `error` is set
  std::string error;
};

// Exactly one statement: a second one after it is refused rather than
// silently dropped, and so is a text with no statement at all.
Prepared prepare_single(sqlite3* db, std::string_view query);

// Binds values[i] to "$<i+1>". Refuses a parameter no value covers (it would
// otherwise be NULL without a word), any parameter not of the $N form, and a
// value the query has no place for (a sign that query and values drifted apart).
std::optional<std::string> bind_values(sqlite3_stmt* statement, const Json& values);

}  // namespace quarn::shell::sql
