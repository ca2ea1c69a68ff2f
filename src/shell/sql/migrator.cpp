/*
 * Brings a database up to a list of versioned SQL migrations, and judges whether an existing
 * database fits such a list. Both jobs rest on the rows of quarn_schema_migrations, which
 * read_records loads and compare checks against the list by version and checksum. apply_migrations
 * verifies first, then runs each missing version under the write lock and records it in the same
 * transaction. verify_library_opens only reads, and also refuses gaps and tables without records.
 * The helpers write an error text only on failure, so callers start with an empty string and test
 * it afterwards.
 */
#include "shell/sql/migrator.h"

#include <algorithm>
#include <chrono>
#include <map>

#include <openssl/evp.h>

#include "shell/sql/connection.h"

namespace quarn::shell::sql {
namespace {

// A row is inserted before its migration commits, so execution_time starts at -1 and keeps that
// value if the later update fails.
constexpr const char* kCreateBookkeeping =
    "CREATE TABLE IF NOT EXISTS quarn_schema_migrations ("
    "version INTEGER PRIMARY KEY, description TEXT NOT NULL, "
    "installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "success INTEGER NOT NULL, checksum BLOB NOT NULL, "
    "execution_time INTEGER NOT NULL DEFAULT -1)";

struct Recorded {
  bool success = false;
  std::string checksum;
};

// Test `error` before using the map, which may hold only part of the rows after a failed read. The
// map is ordered, so compare reports the lowest version that has a given problem.
struct Records {
  std::map<std::int64_t, Recorded> by_version;
  std::string error;  // set when the table could not be read
};

Statement prepare(sqlite3* db, const char* sql, std::string* error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return nullptr;
  }
  return Statement(raw);
}

// False means either that the table is absent or that the lookup failed; only *error tells the two
// apart.
bool bookkeeping_exists(sqlite3* db, std::string* error) {
  Statement s = prepare(db,
                        "SELECT 1 FROM sqlite_master WHERE type = 'table' "
                        "AND name = 'quarn_schema_migrations'",
                        error);
  if (!s) return false;
  const int rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) *error = sqlite3_errmsg(db);
  return rc == SQLITE_ROW;
}

Records read_records(sqlite3* db) {
  Records out;
  Statement s = prepare(db, "SELECT version, success, checksum FROM quarn_schema_migrations",
                        &out.error);
  if (!s) return out;
  for (;;) {
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      out.error = sqlite3_errmsg(db);
      break;
    }
    Recorded r;
    r.success = sqlite3_column_int64(s.get(), 1) != 0;
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(s.get(), 2));
    // The checksum is raw bytes that may include zeros, so its length comes from SQLite and not
    // from a terminator. column_blob answers null for an empty blob, hence the fallback.
    r.checksum.assign(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 2)));
    out.by_version[sqlite3_column_int64(s.get(), 0)] = std::move(r);
  }
  return out;
}

std::optional<std::string> compare(const Records& records, const std::vector<db::Migration>& list) {
  // A half-applied migration is the most specific thing to report, so it goes first.
  for (const auto& [version, r] : records.by_version) {
    if (!r.success) return "migration " + std::to_string(version) + " is partially applied";
  }
  for (const auto& [version, r] : records.by_version) {
    auto it = std::find_if(list.begin(), list.end(),
                           [v = version](const db::Migration& m) { return m.version == v; });
    if (it == list.end()) {
      return "migration " + std::to_string(version) + " was previously applied but is missing";
    }
    // The hash covers the SQL text byte for byte, so even a changed space or comment in an applied
    // migration makes existing databases fail here. A schema change therefore needs a new version,
    // not an edit of an old one.
    if (r.checksum != sha384(it->sql)) {
      return "migration " + std::to_string(version) +
             " was previously applied but has been modified";
    }
  }
  return std::nullopt;
}

void rollback(sqlite3* db) {
  // Some errors (a full disk, an I/O error) end the transaction themselves.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Called inside the transaction of apply_one, so this row and the changes of the migration commit
// or vanish together. That is why success is written as a plain 1: a failure rolls the row back
// instead of marking it.
bool record(sqlite3* db, const db::Migration& m, std::string* error) {
  Statement s = prepare(db,
                        "INSERT INTO quarn_schema_migrations "
                        "(version, description, success, checksum) VALUES (?1, ?2, 1, ?3)",
                        error);
  if (!s) return false;
  const std::string checksum = sha384(m.sql);
  sqlite3_bind_int64(s.get(), 1, m.version);
  sqlite3_bind_text64(s.get(), 2, m.description.data(), m.description.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
  sqlite3_bind_blob64(s.get(), 3, checksum.data(), checksum.size(), SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

// Asks again under the write lock, because the records apply_migrations read earlier may be out of
// date by now. Callers have to look at *error as well, since a failed prepare also answers false.
bool recorded_now(sqlite3* db, std::int64_t version, std::string* error) {
  Statement s = prepare(db, "SELECT 1 FROM quarn_schema_migrations WHERE version = ?1", error);
  if (!s) return false;
  sqlite3_bind_int64(s.get(), 1, version);
  return sqlite3_step(s.get()) == SQLITE_ROW;
}

// Runs after the commit, so the time can include the commit itself and a failure here cannot undo
// the migration.
void write_execution_time(sqlite3* db, std::int64_t version, std::int64_t nanoseconds) {
  std::string ignored;
  Statement s = prepare(db,
                        "UPDATE quarn_schema_migrations SET execution_time = ?1 WHERE version = ?2",
                        &ignored);
  if (!s) return;
  sqlite3_bind_int64(s.get(), 1, nanoseconds);
  sqlite3_bind_int64(s.get(), 2, version);
  sqlite3_step(s.get());  // a missing time costs nothing; the migration itself is committed
}

// Applies one migration in a transaction of its own. Answers the failure text.
std::optional<std::string> apply_one(sqlite3* db, const db::Migration& m, bool* applied) {
  *applied = false;
  std::string error;
  // IMMEDIATE takes the write lock now, so a second instance of the program
  // cannot apply the same version between our check and our write.
  if (!exec_script(db, "BEGIN IMMEDIATE", &error)) return error;
  if (recorded_now(db, m.version, &error) || !error.empty()) {
    rollback(db);
    if (!error.empty()) return error;
    return std::nullopt;  // another process got there first; verified again afterwards
  }
  const auto started = std::chrono::steady_clock::now();
  // The chain stops at the first step that fails, and `error` then holds the text of that step.
  // The SQL of a migration must not end the transaction itself: after a COMMIT of its own, the
  // record would be written outside the transaction and the final COMMIT would fail.
  if (!exec_script(db, m.sql, &error) || !record(db, m, &error) ||
      !exec_script(db, "COMMIT", &error)) {
    rollback(db);
    return error;
  }
  *applied = true;
  const auto elapsed = std::chrono::steady_clock::now() - started;
  write_execution_time(db, m.version,
                       std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  return std::nullopt;
}

// Every schema object in the file other than the bookkeeping table (and
// SQLite's own), counted.
std::int64_t other_schema_objects(sqlite3* db, std::string* error) {
  // No filter on type, so views, indexes and triggers count as well as tables.
  Statement s = prepare(db,
                        "SELECT count(*) FROM sqlite_master WHERE name <> 'quarn_schema_migrations' "
                        "AND name NOT LIKE 'sqlite_%'",
                        error);
  if (!s) return 0;
  if (sqlite3_step(s.get()) != SQLITE_ROW) {
    *error = sqlite3_errmsg(db);
    return 0;
  }
  return sqlite3_column_int64(s.get(), 0);
}

// The first version of the list (in ascending order) that the records skip
// while recording a later one; nullopt when the records are a prefix.
std::optional<std::int64_t> first_skipped(const Records& records, const std::vector<db::Migration>& list) {
  std::vector<std::int64_t> versions;
  for (const auto& m : list) versions.push_back(m.version);
  std::sort(versions.begin(), versions.end());
  // Looks only at as many of the lowest versions as there are records. With versions 1 to 4 in the
  // list, records 1, 2 pass, as both of the first two are present; records 1, 2, 4 give three to
  // check, and 3 is answered as skipped. This relies on compare having found every recorded
  // version in the list.
  const std::size_t recorded = records.by_version.size();
  for (std::size_t i = 0; i < versions.size() && i < recorded; ++i) {
    if (!records.by_version.count(versions[i])) return versions[i];
  }
  return std::nullopt;
}

}  // namespace

std::string sha384(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha384(), nullptr) != 1) {
    return {};  // never matches a recorded checksum, so a broken libcrypto refuses loads
  }
  // The digest is binary and may contain zero bytes, so the length is passed explicitly.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::optional<std::string> verify_recorded_migrations(sqlite3* db,
                                                      const std::vector<db::Migration>& list) {
  std::string error;
  if (!bookkeeping_exists(db, &error)) {
    if (!error.empty()) return error;
    return std::nullopt;
  }
  Records records = read_records(db);
  if (!records.error.empty()) return records.error;
  return compare(records, list);
}

std::optional<LibraryRefusal> verify_library_opens(sqlite3* db, const std::vector<db::Migration>& list) {
  using Kind = LibraryRefusal::Kind;
  std::string error;
  const bool has_records = bookkeeping_exists(db, &error);
  // Has to come before has_records is used, or an unreadable file would pass for one without
  // records.
  if (!error.empty()) return LibraryRefusal{Kind::incompatible, error};
  const std::int64_t others = other_schema_objects(db, &error);
  if (!error.empty()) return LibraryRefusal{Kind::incompatible, error};
  if (!has_records) {
    // Tables without our records: migration 1 would be replayed over them.
    if (others > 0) return LibraryRefusal{Kind::foreign, "it has tables but no record of its migrations"};
    // An entirely empty database is fine: apply_migrations will build it from the first version.
    return std::nullopt;
  }
  Records records = read_records(db);
  if (!records.error.empty()) return LibraryRefusal{Kind::incompatible, records.error};
  if (auto refusal = compare(records, list)) return LibraryRefusal{Kind::incompatible, *refusal};
  // A bookkeeping table without rows proves no more than a missing one, so other objects beside it
  // get the same refusal as above.
  if (records.by_version.empty() && others > 0) {
    return LibraryRefusal{Kind::foreign, "it has tables but no record of its migrations"};
  }
  // Comes after compare, on which first_skipped depends. apply_migrations has no such check and
  // would run the skipped migration after later ones.
  if (auto skipped = first_skipped(records, list)) {
    return LibraryRefusal{Kind::incompatible,
                          "migration " + std::to_string(*skipped) + " is missing from its records"};
  }
  return std::nullopt;
}

std::optional<std::string> apply_migrations(sqlite3* db, const std::vector<db::Migration>& list) {
  std::string error;
  // On a new database this leaves an empty table, so verification agrees and every version in the
  // list counts as missing.
  if (!exec_script(db, kCreateBookkeeping, &error)) return error;
  if (auto refusal = verify_recorded_migrations(db, list)) return refusal;

  // Sorts pointers, which leaves the caller's list in its own order and avoids copying the SQL
  // texts.
  std::vector<const db::Migration*> ordered;
  for (const auto& m : list) ordered.push_back(&m);
  std::sort(ordered.begin(), ordered.end(),
            [](const db::Migration* a, const db::Migration* b) { return a->version < b->version; });

  // A snapshot that is not refreshed in the loop; apply_one checks each version again once it
  // holds the lock.
  Records records = read_records(db);
  if (!records.error.empty()) return records.error;
  bool raced = false;
  for (const db::Migration* m : ordered) {
    if (records.by_version.count(m->version)) continue;
    bool applied = false;
    // Migrations committed before the failure stay. The next call finds them recorded and resumes
    // with the one that failed.
    if (auto failure = apply_one(db, *m, &applied)) return failure;
    raced = raced || !applied;
  }
  // A version another process recorded meanwhile was never compared with our text.
  if (raced) return verify_recorded_migrations(db, list);
  return std::nullopt;
}

}  // namespace quarn::shell::sql
