// Holds a mutex: `staging_mutex` guards the staging folder and the marker of
// the data root, so two imports never unpack into the same folder at once.
#include "backup/restore_staging.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "backup/archive_reader.h"
#include "backup/unique_fd.h"
#include "db/migrations.h"
#include "shell/sql/migrator.h"
#include "util/os_error.h"

namespace quarn::backup {
namespace fs = std::filesystem;
namespace {

std::mutex staging_mutex;

struct SqliteClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteClose>;
struct StatementFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// Sixteen bytes including the closing NUL, which is part of the file header and is compared too.
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

std::string not_a_library() { return "This backup's database is not a Quarn library."; }

std::string write_marker(const fs::path& marker) {
  // O_TRUNC replaces the content of a marker left by an earlier import.
  UniqueFd fd(::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return util::os_error_text(errno);
  if (::write(fd.get(), kMarkerContent.data(), kMarkerContent.size()) !=
      static_cast<ssize_t>(kMarkerContent.size())) {
    return util::os_error_text(errno);
  }
  // Closed by hand because close can report a write error that a destructor would swallow;
  // release() first gives up ownership so the descriptor is not closed twice.
  if (::close(fd.release()) != 0) return util::os_error_text(errno);
  return {};
}

void remove_quietly(const fs::path& path) {
  // Cleanup errors are dropped so that the caller can still return the error that led here.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// Steps shared by both importers, from preparing the data root on.
std::string stage(const fs::path& root, const std::function<std::string(const fs::path&)>& unpack) {
  // Held until the marker is written, so a second import cannot clear the folder between unpacking
  // and checking.
  std::lock_guard lock(staging_mutex);
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return util::os_error_text(ec);
  const fs::path staging = root / kStagingFolderName;
  // symlink_status looks at the entry itself, so even a dangling link is found, and remove_all
  // then deletes the link and not its target. Leftovers must go first, or old files would mix with
  // the new archive's.
  if (fs::exists(fs::symlink_status(staging, ec))) {
    fs::remove_all(staging, ec);
    if (ec) return util::os_error_text(ec);
  }
  if (std::string error = unpack(staging); !error.empty()) {
    remove_quietly(staging);
    return error;
  }
  if (!staging_has_library_data(staging)) {
    remove_quietly(staging);
    return std::string(kNoLibraryData);
  }
  const fs::path database = staging / "data" / "quarn.db";
  // A backup may hold only media, in which case there is no database to check.
  if (fs::is_regular_file(fs::symlink_status(database, ec))) {
    if (auto refusal = refuse_staged_database(database)) {
      remove_quietly(staging);
      return *refusal;
    }
  }
  // Comes last, so this call writes a marker only for a staging folder that passed every check
  // above.
  return write_marker(root / kMarkerName);
}

}  // namespace

bool staging_has_library_data(const fs::path& staging) {
  std::error_code ec;
  // symlink_status keeps a link at either place from counting as library data.
  return fs::is_regular_file(fs::symlink_status(staging / "data" / "quarn.db", ec)) ||
         fs::is_directory(fs::symlink_status(staging / "data" / "media", ec));
}

std::optional<std::string> refuse_staged_database(const fs::path& database) {
  {
    // SQLite opens files lazily and takes an empty one for an empty database, so the header is
    // compared first. gcount catches a file shorter than 16 bytes.
    std::ifstream in(database, std::ios::binary);
    char header[sizeof kSqliteHeader] = {};
    in.read(header, sizeof header);
    if (in.gcount() != sizeof header || std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
      return not_a_library();
    }
  }
  sqlite3* raw = nullptr;
  // The staged file is ours alone: read it as immutable, so no lock, journal
  // or shared-memory file is made beside it.
  std::string uri = "file:";
  for (char c : database.string()) {
    // These characters have a meaning in a URI: "?" would start the parameters, "#" a fragment and
    // "%" an escape. "%" is 0x25, so it is written as "%25".
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  // Takes ownership before rc is looked at, because SQLite usually hands back a handle even when
  // opening fails, and that handle must be closed too.
  SqlitePtr db(raw);
  if (rc != SQLITE_OK) {
    return "This backup's database cannot be opened: " +
           std::string(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  sqlite3_stmt* raw_statement = nullptr;
  rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw_statement, nullptr);
  StatementPtr statement(raw_statement);
  if (rc != SQLITE_OK) return not_a_library();
  std::string verdict;
  // A sound database gives the single row "ok"; otherwise each row names a problem, and they are
  // joined with "; ". The column text is valid only until the next step, so it is copied at once.
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (!verdict.empty()) verdict += "; ";
    verdict += text ? text : "";
  }
  if (rc != SQLITE_DONE) return "This backup's database is damaged: " + std::string(sqlite3_errmsg(db.get()));
  if (verdict != "ok") return "This backup's database is damaged: " + verdict;
  // Finalizes the check's statement so that nothing is still open on the connection when the
  // migrations are verified.
  statement.reset();
  if (auto refusal = shell::sql::verify_library_opens(db.get(), db::database_migrations())) {
    // A foreign database gets the same text as a file that is not SQLite, while other refusals
    // pass on their reason.
    if (refusal->kind == shell::sql::LibraryRefusal::Kind::foreign) return not_a_library();
    return "This backup was made by a version of Quarn this one cannot open: " + refusal->reason;
  }
  return std::nullopt;
}

std::string stage_backup_bytes(const fs::path& data_root, std::span<const std::uint8_t> archive,
                               const BackupLimits& limits) {
  // Refused before stage() runs, so an oversized archive neither waits for the lock nor clears an
  // earlier staging folder.
  if (archive.size() > limits.max_file_bytes) return std::string(kBackupFileTooLarge);
  // Capturing by reference is sound because stage() calls the function before it returns and does
  // not keep it.
  return stage(data_root, [&](const fs::path& staging) {
    return extract_backup_bytes(archive, staging, limits);
  });
}

std::string stage_backup_file(const fs::path& data_root, int fd, const BackupLimits& limits) {
  struct stat info;
  // Measures the open descriptor and not a path, so the size belongs to the very file that will be
  // unpacked.
  if (::fstat(fd, &info) != 0) return util::os_error_text(errno);
  if (static_cast<std::uint64_t>(info.st_size) > limits.max_file_bytes) {
    return std::string(kBackupFileTooLarge);
  }
  return stage(data_root, [&](const fs::path& staging) {
    return extract_backup_file(fd, staging, limits);
  });
}

}  // namespace quarn::backup
