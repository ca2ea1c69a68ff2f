#pragma once
// The read-only screen page's data: the live snapshot row of quarn.db.
//
// Lock: LiveSnapshotReader::mutex_ guards its idle connections only; no
// SQLite call is made while it is held.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quarn::clicker::http {

enum class LiveReadStatus {
  ok,      // snapshot_text holds the row's text (or "{}" for a missing file)
  busy,    // the database is locked: try again until the wait is over
  failed,  // cannot be opened or read: 503
};

struct LiveRead {
  LiveReadStatus status = LiveReadStatus::failed;
  std::string snapshot_text;
};

// Reads the snapshot with read-only connections that are kept between polls:
// opening quarn.db costs far more than the query, and the screen page polls
// every second from every phone. A worker takes an idle connection (or opens
// one), reads and gives it back, so there are never more connections than
// workers reading at once. Before each read the file is looked at again: a
// missing file answers "{}" and drops the kept connections, and a file that
// was replaced (another inode at the path) is opened afresh. The file is
// opened read-only and never created.
class LiveSnapshotReader {
 public:
  LiveSnapshotReader();
  ~LiveSnapshotReader();
  LiveSnapshotReader(const LiveSnapshotReader&) = delete;
  LiveSnapshotReader& operator=(const LiveSnapshotReader&) = delete;

  // One attempt that never waits: the caller paces retries on a timer, so a
  // locked database holds no thread.
  LiveRead read_once(const std::filesystem::path& database);

  // Connections kept for the next reads (for tests).
  std::size_t idle_connections() const;

  struct Connection;

 private:
  // An idle connection on `file`; idle ones on other files are closed.
  std::unique_ptr<Connection> take_idle(const struct stat& file);
  void give_back(std::unique_ptr<Connection> connection);
  void drop_idle();

  mutable std::mutex mutex_;  // guards idle_
  std::vector<std::unique_ptr<Connection>> idle_;
};

// {blackout, lines, title, updatedAt}, in that order, from the stored text.
nlohmann::ordered_json build_live_answer(std::string_view snapshot_text);

}  // namespace quarn::clicker::http
