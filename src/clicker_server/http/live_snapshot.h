#pragma once
// The read-only screen page's data: the live snapshot row of quarn.db.
#include <filesystem>
#include <string>
#include <string_view>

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

// One attempt that never waits: the caller paces retries on a timer, so a
// locked database holds no thread. The file is opened read-only and never created.
LiveRead read_live_snapshot_once(const std::filesystem::path& database);

// {blackout, lines, title, updatedAt}, in that order, from the stored text.
nlohmann::ordered_json build_live_answer(std::string_view snapshot_text);

}  // namespace quarn::clicker::http
