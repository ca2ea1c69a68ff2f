#include "clicker_server/http/live_snapshot.h"

#include <sys/stat.h>

#include <utility>

#include <sqlite3.h>

#include "db/database_file.h"

namespace quarn::clicker::http {
namespace {

constexpr const char* kQuery = "SELECT COALESCE(present_snapshot, '{}') FROM present_live WHERE id = 1";
// More than the run time's workers: every reader gives its connection back.
constexpr std::size_t kMaxIdleConnections = 16;

bool is_busy(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

LiveReadStatus failure_status(int code) { return is_busy(code) ? LiveReadStatus::busy : LiveReadStatus::failed; }

}  // namespace

// One read-only connection with its prepared query, and the file it was
// opened on. While the connection is open SQLite holds that file, so its
// inode number cannot be given to another file: the same device and inode
// at the path mean the same file.
struct LiveSnapshotReader::Connection {
  dev_t device = 0;
  ino_t inode = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  bool same_file(const struct stat& file) const { return device == file.st_dev && inode == file.st_ino; }
};

LiveSnapshotReader::LiveSnapshotReader() = default;
LiveSnapshotReader::~LiveSnapshotReader() = default;

std::size_t LiveSnapshotReader::idle_connections() const {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

void LiveSnapshotReader::drop_idle() {
  std::vector<std::unique_ptr<Connection>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(idle_);
  }
  // Closed here, outside the lock.
}

std::unique_ptr<LiveSnapshotReader::Connection> LiveSnapshotReader::take_idle(const struct stat& file) {
  std::vector<std::unique_ptr<Connection>> stale;
  std::unique_ptr<Connection> found;
  {
    std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (!(*it)->same_file(file)) {
        stale.push_back(std::move(*it));
        it = idle_.erase(it);
      } else if (!found) {
        found = std::move(*it);
        it = idle_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return found;
}

void LiveSnapshotReader::give_back(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < kMaxIdleConnections) idle_.push_back(std::move(connection));
}

LiveRead LiveSnapshotReader::read_once(const std::filesystem::path& database) {
  // The presence check of every poll: one stat, no open.
  struct stat file {};
  if (::stat(database.c_str(), &file) != 0) {
    // No file (or none that can be looked at): nothing is live. Connections
    // kept for a file that is gone would only hold it open.
    drop_idle();
    return {LiveReadStatus::ok, "{}"};
  }

  bool reusable = true;
  auto connection = take_idle(file);
  if (!connection) {
    connection = std::make_unique<Connection>();
    connection->device = file.st_dev;
    connection->inode = file.st_ino;
    // Read-only and without the create flag: the host never makes quarn.db.
    int rc = db::open_database_file(database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &connection->db);
    if (rc != SQLITE_OK) return {failure_status(rc), {}};
    rc = sqlite3_prepare_v2(connection->db, kQuery, -1, &connection->statement, nullptr);
    if (rc != SQLITE_OK) return {failure_status(rc), {}};
    // Replaced between the look and the open: this connection may hold
    // another file than the one the identity names, so it is used once only.
    struct stat again {};
    reusable = ::stat(database.c_str(), &again) == 0 && connection->same_file(again);
  }

  LiveRead read;
  int rc = sqlite3_step(connection->statement);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(connection->statement, 0));
    int size = sqlite3_column_bytes(connection->statement, 0);
    read = {LiveReadStatus::ok, text ? std::string(text, static_cast<std::size_t>(size)) : "{}"};
  } else {
    read = {failure_status(rc), {}};
  }
  // Ends the read transaction at once: a kept connection must neither hold
  // back checkpoints nor see an old state at the next poll.
  sqlite3_reset(connection->statement);
  if (reusable && read.status != LiveReadStatus::failed) give_back(std::move(connection));
  return read;
}

nlohmann::ordered_json build_live_answer(std::string_view snapshot_text) {
  // Parsed with ordered keys, so objects inside `lines` keep their order too.
  auto parsed = nlohmann::ordered_json::parse(snapshot_text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) parsed = nlohmann::ordered_json::object();

  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["blackout"] = nullptr;
  answer["lines"] = nullptr;
  answer["title"] = nullptr;
  answer["updatedAt"] = nullptr;
  if (!parsed.is_object()) return answer;

  if (auto it = parsed.find("blackout"); it != parsed.end() && it->is_boolean()) answer["blackout"] = *it;
  if (auto it = parsed.find("lines"); it != parsed.end()) answer["lines"] = *it;
  if (auto it = parsed.find("title"); it != parsed.end() && it->is_string()) answer["title"] = *it;
  if (auto it = parsed.find("updatedAt"); it != parsed.end() && it->is_string()) answer["updatedAt"] = *it;
  return answer;
}

}  // namespace quarn::clicker::http
