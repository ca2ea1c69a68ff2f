#pragma once
// Which automatic backups are kept. Only our own automatic backups
// ("auto-<digits>.quarn.zip", regular files) are ever counted or removed: an
// archive the operator saved into the backups folder is theirs, not ours.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::auto_backup {

inline constexpr std::size_t kAutoBackupKeep = 7;

bool is_auto_backup_name(std::string_view file_name);

// Removes the oldest automatic backups (by last-write time; equal times keep
// the listing order) until at most `keep` remain. Answers the paths removed;
// a listing failure answers its text in `error`.
struct PruneResult {
  std::vector<std::filesystem::path> removed;
  std::string error;
};
PruneResult prune_auto_backups(const std::filesystem::path& backups, std::size_t keep = kAutoBackupKeep);

}  // namespace quarn::auto_backup
