/*
 * Runs one query with its values and turns the result into JSON: run_select answers rows as
 * objects, run_execute a pair of numbers. Both hand a stepping function to run, which prepares and
 * binds the statement, calls the function and then ends a transaction the query left open.
 * SQLite's error texts, column names and text values go through valid_utf8 on their way into the
 * outcome.
 */
#include "shell/sql/query.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/sql/binding.h"
#include "shell/sql/utf8.h"

namespace quarn::shell::sql {
namespace {

// Integers keep their 64 bits, a blob becomes an array of byte values (bytes 01 FF give [1, 255])
// and NULL becomes JSON null.
Json column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // Asked after column_text, so that it counts the bytes of the UTF-8 form just fetched.
      const int size = sqlite3_column_bytes(statement, column);
      return valid_utf8(std::string_view(text ? text : "", static_cast<std::size_t>(size)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      Json array = Json::array();
      for (int i = 0; i < size; ++i) array.push_back(bytes[i]);
      return array;
    }
    default:
      return nullptr;
  }
}

// Prepares, binds, lets `step_all` run the statement, then makes sure no
// transaction survives the call, whatever the outcome.
Outcome run(sqlite3* db, std::string_view query, const Json& values,
            const std::function<Outcome(sqlite3_stmt*)>& step_all) {
  // The statement lives only inside this lambda, so it is finalized before the transaction check
  // and the ROLLBACK below.
  Outcome outcome = [&] {
    Prepared prepared = prepare_single(db, query);
    if (!prepared.statement) return Outcome::failure(valid_utf8(prepared.error));
    if (auto error = bind_values(prepared.statement.get(), values)) {
      return Outcome::failure(valid_utf8(*error));
    }
    return step_all(prepared.statement.get());
  }();
  // Autocommit is off while an explicit transaction is open. A lone "BEGIN" succeeds, is rolled
  // back here and is reported as a failure; a query that failed keeps its own error. Callers must
  // not hold a transaction of their own on this connection, as it would be rolled back too.
  if (!sqlite3_get_autocommit(db)) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (outcome.ok()) return Outcome::failure(std::string(kTransactionLeftOpen));
  }
  return outcome;
}

// Has to be called before any other SQLite call on the connection, which could replace the
// message.
Outcome step_error(sqlite3* db) { return Outcome::failure(valid_utf8(sqlite3_errmsg(db))); }

}  // namespace

Outcome run_select(sqlite3* db, std::string_view query, const Json& values) {
  return run(db, query, values, [db](sqlite3_stmt* statement) {
    const int columns = sqlite3_column_count(statement);
    // The names are checked once, not once per row.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const char* name = sqlite3_column_name(statement, c);
      names.push_back(valid_utf8(name ? name : ""));
    }
    Json rows = Json::array();
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return step_error(db);
      Json row = Json::object();
      for (std::size_t c = 0; c < names.size(); ++c) {
        // Rows are keyed by column name, so of two columns with the same name the later one wins:
        // SELECT 1 AS x, 2 AS x gives {"x": 2}.
        row[names[c]] = column_value(statement, static_cast<int>(c));
      }
      rows.push_back(std::move(row));
    }
    return Outcome::success(std::move(rows));
  });
}

Outcome run_execute(sqlite3* db, std::string_view query, const Json& values) {
  return run(db, query, values, [db](sqlite3_stmt* statement) {
    // sqlite3_changes() keeps the count of the last INSERT/UPDATE/DELETE even
    // when this statement is something else; the total moving tells them apart.
    const auto total_before = sqlite3_total_changes64(db);
    // Rows the statement returns, for example through RETURNING, are stepped over and dropped.
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return step_error(db);
    }
    const std::int64_t affected =
        sqlite3_total_changes64(db) != total_before ? sqlite3_changes64(db) : 0;
    // The row id belongs to the connection, not to this statement. After an insert of row 7, an
    // UPDATE of three rows answers [3, 7] and a CREATE TABLE [0, 7].
    return Outcome::success(Json::array({affected, sqlite3_last_insert_rowid(db)}));
  });
}

}  // namespace quarn::shell::sql
