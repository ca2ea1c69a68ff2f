#pragma once
// A consistent copy of a live SQLite database, taken while other connections
// keep writing it: rows still only in the write-ahead log are included, and a
// checkpoint running elsewhere can never tear the copy.
#include <filesystem>
#include <optional>
#include <string>

namespace quarn::backup {

// Copies `source` into a new database file at `target` (which must not be in
// use) with SQLite's online backup. Answers the SQLite error text on failure;
// waits at most `busy_timeout_ms` for other connections' locks.
std::optional<std::string> snapshot_database(const std::filesystem::path& source,
                                             const std::filesystem::path& target,
                                             int busy_timeout_ms = 5000);

}  // namespace quarn::backup
