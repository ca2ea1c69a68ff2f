#include "app/restore_at_start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sqlite3.h>

#include "app/data_folder.h"
#include "db/database_file.h"
#include "db/migrations.h"
#include "shell/sql/migrator.h"
#include "util/os_error.h"

namespace quarn::app {
namespace fs = std::filesystem;

namespace {

using FileHandle = std::unique_ptr<std::FILE, decltype(&std::fclose)>;
using SqliteHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The names the importer writes and this step consumes, all in the data root.
struct RestorePaths {
  explicit RestorePaths(const fs::path& root)
      : marker(root / "pending-restore.json"),
        staging(root / ".restore-staging"),
        staged_media(staging / "data" / "media"),
        staged_database(staging / "data" / "quarn.db"),
        media(root / "media"),
        media_swap(root / ".media.pre-restore-swap"),
        database(root / "quarn.db"),
        pending_database(root / "quarn.db.pending-restore"),
        media_moved_aside(staging / ".media-moved-aside"),
        media_in_place(staging / ".media-in-place") {}

  fs::path marker, staging, staged_media, staged_database;
  fs::path media, media_swap, database, pending_database;
  // Progress flags of the media swap, kept in the staging folder so they
  // belong to this restore and vanish with it (see swap_in_staged_media).
  fs::path media_moved_aside, media_in_place;
};

// What the staged entries are, looked at without following links: a staged
// link must never make the restore move or read something outside staging.
fs::file_type own_type(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type();
}

bool entry_exists(const fs::path& path) {
  const fs::file_type type = own_type(path);
  return type != fs::file_type::not_found && type != fs::file_type::none;
}

std::optional<std::string> remove_tree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return util::os_error_text(ec);
  return std::nullopt;
}

// An empty folder serves as a progress flag: creating one goes through the same
// error-reporting calls as every other step here.
std::optional<std::string> set_flag(const fs::path& flag) {
  std::error_code ec;
  fs::create_directory(flag, ec);
  if (ec) return util::os_error_text(ec);
  return std::nullopt;
}

// ---------------------------------------------------------------- staged database check

struct DatabaseCheck {
  enum class Verdict { usable, unusable, cannot_check } verdict = Verdict::usable;
  std::string text;
};

DatabaseCheck unusable(std::string reason) {
  return {DatabaseCheck::Verdict::unusable, "staged database rejected: " + reason};
}

// An error that says nothing about the file's content (it could not be read
// this time) leaves the restore in place for the next start.
bool is_transient(int sqlite_code) {
  switch (sqlite_code & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

DatabaseCheck sqlite_failure(sqlite3* db, int code) {
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (is_transient(code)) {
    return {DatabaseCheck::Verdict::cannot_check, "cannot check the staged database: " + message};
  }
  return unusable(message);
}

// The live library is deleted only after the staged database proved to be a
// sound SQLite file that this build can open under its migration records;
// anything less would trade a working library for one the program refuses.
DatabaseCheck check_staged_database(const fs::path& path) {
  static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  {
    FileHandle file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
      return {DatabaseCheck::Verdict::cannot_check, util::os_error_text(errno)};
    }
    char header[sizeof kHeader] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file.get());
    if (std::ferror(file.get())) {
      return {DatabaseCheck::Verdict::cannot_check, util::os_error_text(errno)};
    }
    if (got != sizeof header || std::memcmp(header, kHeader, sizeof header) != 0) {
      return unusable("not a SQLite database file");
    }
  }

  sqlite3* raw = nullptr;
  const int open_code = db::open_database_file(path, SQLITE_OPEN_READONLY, &raw);
  SqliteHandle db(raw, &sqlite3_close);
  if (open_code != SQLITE_OK) return sqlite_failure(db.get(), open_code);

  sqlite3_stmt* raw_statement = nullptr;
  int code = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &raw_statement, nullptr);
  Statement statement(raw_statement, &sqlite3_finalize);
  if (code != SQLITE_OK) return sqlite_failure(db.get(), code);
  code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return sqlite_failure(db.get(), code);
  const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
  const std::string result = first != nullptr ? first : "";
  if (result != "ok") return unusable("quick_check: " + result);
  statement.reset();

  if (auto refusal = shell::sql::verify_library_opens(db.get(), db::database_migrations())) {
    return unusable(refusal->reason);
  }
  return {};
}

// ---------------------------------------------------------------- media

// Swaps the staged media folder in as "media".
//
// The rule that keeps the user's media safe: the original media is deleted
// only after the staged media fully holds the name "media". An attempt can
// stop half-way (the copy fallback fails, the program is killed), so a later
// attempt must tell apart
//   - a swap folder left by an older, finished restore (stale: delete it),
//   - a swap folder holding THIS restore's original media (keep it), and
//   - a "media" that is a partial copy (delete it) or the complete new media.
// The file names alone cannot say which, so two flags in the staging folder
// record the progress: `media_moved_aside` is set before the original is moved
// to the swap folder, `media_in_place` once a copy into "media" has completed.
std::optional<std::string> swap_in_staged_media(const RestorePaths& paths,
                                                const RestoreFileOps& ops) {
  if (entry_exists(paths.media_in_place)) {
    // An earlier attempt copied everything in but could not remove the staged
    // folder: only the clean-up is left.
    if (auto error = remove_tree(paths.staged_media)) return error;
    remove_tree(paths.media_swap);
    return std::nullopt;
  }

  if (!entry_exists(paths.media_moved_aside)) {
    // Not this restore's: a left-over of a restore that already finished.
    if (entry_exists(paths.media_swap)) {
      if (auto error = remove_tree(paths.media_swap)) return error;
    }
    if (auto error = set_flag(paths.media_moved_aside)) return error;
  }

  std::error_code ec;
  if (entry_exists(paths.media_swap)) {
    // The swap folder holds this restore's original, so whatever is at
    // "media" came from a failed attempt to put the staged media there.
    if (entry_exists(paths.media)) {
      if (auto error = remove_tree(paths.media)) return error;
    }
  } else if (entry_exists(paths.media)) {
    fs::rename(paths.media, paths.media_swap, ec);
    if (ec) return util::os_error_text(ec);
  }

  ops.rename(paths.staged_media, paths.media, ec);
  if (ec) {
    if (auto error = copy_dir_recursive(paths.staged_media, paths.media)) return error;
    if (auto error = set_flag(paths.media_in_place)) return error;
    if (auto error = remove_tree(paths.staged_media)) return error;
  }

  // The new media is complete; the old one may go. A failure leaves a stale
  // swap folder, which the next restore removes first.
  remove_tree(paths.media_swap);
  return std::nullopt;
}

// ---------------------------------------------------------------- database

std::optional<std::string> swap_in_staged_database(const fs::path& root, const RestorePaths& paths) {
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return util::os_error_text(ec);

  fs::copy_file(paths.staged_database, paths.pending_database,
                fs::copy_options::overwrite_existing, ec);
  if (ec) return util::os_error_text(ec);

  if (entry_exists(paths.database)) {
    fs::remove(paths.database, ec);
    if (ec) return util::os_error_text(ec);
  }

  // The companions belong to the database just removed. A write-ahead log
  // left by an unclean exit would be replayed over the restored file, and a
  // hot rollback journal would be rolled back into it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path companion = paths.database;
    companion += suffix;
    fs::remove(companion, ec);
    if (ec) return util::os_error_text(ec);
  }

  fs::rename(paths.pending_database, paths.database, ec);
  if (ec) return util::os_error_text(ec);
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- public

void clear_restore_markers(const fs::path& root) {
  const RestorePaths paths(root);
  std::error_code ec;
  fs::remove_all(paths.staging, ec);
  fs::remove(paths.marker, ec);
}

std::optional<std::string> copy_dir_recursive(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return util::os_error_text(ec);

  fs::directory_iterator entries(from, ec);
  if (ec) return util::os_error_text(ec);
  for (const fs::directory_entry& entry : entries) {
    const fs::path target = to / entry.path().filename();
    const fs::file_type type = entry.symlink_status(ec).type();
    if (ec) return util::os_error_text(ec);

    if (type == fs::file_type::directory) {
      if (auto error = copy_dir_recursive(entry.path(), target)) return error;
    } else if (type == fs::file_type::symlink) {
      // Followed, a link could pull any folder of the machine into the
      // library; copied as a link it stays what it was in the backup.
      if (own_type(target) != fs::file_type::directory && entry_exists(target)) {
        fs::remove(target, ec);
        if (ec) return util::os_error_text(ec);
      }
      fs::copy_symlink(entry.path(), target, ec);
      if (ec) return util::os_error_text(ec);
    } else {
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec);
      if (ec) return util::os_error_text(ec);
    }
  }
  return std::nullopt;
}

std::optional<std::string> apply_pending_restore_in(const fs::path& root, const RestoreFileOps& ops) {
  const RestorePaths paths(root);

  std::error_code ec;
  if (!fs::is_regular_file(fs::status(paths.marker, ec))) return std::nullopt;

  if (own_type(paths.staging) != fs::file_type::directory) {
    clear_restore_markers(root);
    return std::nullopt;
  }

  const bool has_media = own_type(paths.staged_media) == fs::file_type::directory;
  const bool has_database = own_type(paths.staged_database) == fs::file_type::regular;

  // Checked before anything live is touched, so a backup that cannot be used
  // leaves neither a half-applied restore nor a lost library behind.
  if (has_database) {
    DatabaseCheck check = check_staged_database(paths.staged_database);
    if (check.verdict == DatabaseCheck::Verdict::unusable) {
      clear_restore_markers(root);
      return check.text;
    }
    if (check.verdict == DatabaseCheck::Verdict::cannot_check) return check.text;
  }

  if (has_media) {
    if (auto error = swap_in_staged_media(paths, ops)) return error;
  }
  if (has_database) {
    if (auto error = swap_in_staged_database(root, paths)) return error;
  }

  clear_restore_markers(root);
  return std::nullopt;
}

std::optional<std::string> apply_pending_restore() { return apply_pending_restore_in(app_root_dir()); }

}  // namespace quarn::app
