/*
 * Checks the values of a call, compiles its query and ties the two together by parameter name.
 * checked_values limits the values to the kinds bind_one can handle, prepare_single yields a
 * single statement, and bind_values then matches parameters and values in both directions. Bad
 * values make checked_values throw, while the other two hand back an error text.
 */
#include "shell/sql/binding.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "shell/arguments.h"

namespace quarn::shell::sql {
namespace {

// "$12" -> 12; 0 for every other name (including "?", ":x", "$x", "?3").
std::size_t dollar_number(const char* name) {
  // A leading zero is refused because bind_values looks parameters up by exact name, and "$01"
  // would not be found as "$1".
  if (!name || name[0] != '$' || name[1] == '\0' || name[1] == '0') return 0;
  std::string_view digits(name + 1);
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Trailing characters, as in "$1a", and numbers too large for size_t both end here.
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return n;
}

// Expects a value that passed checked_values: an array or object would fall through to get_ref,
// which throws.
int bind_one(sqlite3_stmt* statement, int index, const Json& value) {
  if (value.is_null()) return sqlite3_bind_null(statement, index);
  if (value.is_boolean()) return sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
  // is_number_integer is also true for unsigned numbers, and those need the range check below.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    return sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
  }
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(INT64_MAX)) {
      return sqlite3_bind_int64(statement, index, static_cast<std::int64_t>(u));
    }
    // SQLite integers end at INT64_MAX, so 9223372036854775808 is bound as a double; larger
    // numbers may lose their low digits.
    return sqlite3_bind_double(statement, index, static_cast<double>(u));
  }
  if (value.is_number_float()) {
    // Integral numbers bind as integers so 3.0 and 3 compare and store alike.
    const double d = value.get<double>();
    // The bounds are -2^63 and 2^63. The upper one is excluded because 2^63 does not fit int64_t
    // and the cast would be undefined. So 3.0 binds as 3, while 2.5 stays a double.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
        d < 9223372036854775808.0) {
      return sqlite3_bind_int64(statement, index, static_cast<std::int64_t>(d));
    }
    return sqlite3_bind_double(statement, index, d);
  }
  const auto& text = value.get_ref<const std::string&>();
  // SQLITE_TRANSIENT makes SQLite copy the text, so the JSON value need not outlive the call.
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

}  // namespace

Json checked_values(const Json& args, std::string_view command) {
  auto it = args.is_object() ? args.find("values") : args.end();
  if (!args.is_object() || it == args.end() || it->is_null()) return Json::array();
  const Json& values = require_array(args, "values", command);
  for (const auto& v : values) {
    if (!(v.is_null() || v.is_number() || v.is_string() || v.is_boolean())) {
      throw ArgumentError("invalid args `values` for command `" + std::string(command) +
                          "`: each value must be null, a number, a text or a boolean");
    }
  }
  return values;
}

Prepared prepare_single(sqlite3* db, std::string_view query) {
  Prepared out;
  const char* begin = query.data();
  const char* end = query.data() + query.size();
  const char* tail = nullptr;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, begin, static_cast<int>(query.size()), &raw, &tail) != SQLITE_OK) {
    out.error = sqlite3_errmsg(db);
    return out;
  }
  out.statement.reset(raw);
  if (!out.statement) {
    out.error = "the query holds no statement";
    return out;
  }
  // SQLite's own tokenizer decides what the rest is: whitespace, comments and
  // lone semicolons prepare to nothing; anything else is a second statement.
  while (tail && tail < end) {
    const char* next = nullptr;
    sqlite3_stmt* extra = nullptr;
    const int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &extra, &next);
    Statement extra_owner(extra);
    // After "SELECT 1; -- done" the rest compiles to nothing and the loop reaches the end; after
    // "SELECT 1; SELECT 2" `extra` is set and the query is refused. A rest that fails to compile
    // is refused too, and next == tail stops a pass that makes no progress.
    if (rc != SQLITE_OK || extra || next == tail) {
      out.statement.reset();
      out.error = "only one statement per call is allowed";
      return out;
    }
    tail = next;
  }
  return out;
}

std::optional<std::string> bind_values(sqlite3_stmt* statement, const Json& values) {
  const int count = sqlite3_bind_parameter_count(statement);
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(statement, index);
    const std::size_t n = dollar_number(name);
    if (n == 0) {
      return std::string("unsupported query parameter ") + (name ? name : "?") +
             ": write parameters as $1, $2, …";
    }
    if (n > values.size()) {
      return "query parameter $" + std::to_string(n) + " has no value (" +
             std::to_string(values.size()) + " given)";
    }
  }
  // Together with the loop above, this demands the numbers 1 to values.size() without gaps. A
  // query with $1 and $3 fails with two values because $3 has none, and with three because value 2
  // has no $2. A parameter written twice has one slot, so a single bind serves both places.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = "$" + std::to_string(i + 1);
    const int index = sqlite3_bind_parameter_index(statement, name.c_str());
    if (index == 0) {
      return "value " + std::to_string(i + 1) + " has no parameter " + name + " in the query";
    }
    if (bind_one(statement, index, values[i]) != SQLITE_OK) {
      return std::string(sqlite3_errmsg(sqlite3_db_handle(statement)));
    }
  }
  return std::nullopt;
}

}  // namespace quarn::shell::sql
