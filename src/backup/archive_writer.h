#pragma once
// Writes the whole library (the database and every file below media) as one
// ZIP archive. The archive is written under a temporary name beside the
// target and renamed into place only when it is complete and within the
// limits, so a failed or interrupted backup never leaves a partial archive
// at the target's name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backup/backup_limits.h"

namespace quarn::backup {

struct BackupWriteResult {
  bool ok() const { return error.empty(); }
  std::uint64_t bytes = 0;  // size of the finished archive
  std::string error;        // the operator's text when the backup failed
};

struct WriterHooks {
  // Runs after the media folder was listed and before any file is read; lets
  // a test change the library between the two.
  std::function<void()> after_listing;
};

// The data folder from app_root_dir() and the production limits.
BackupWriteResult write_backup_archive(const std::filesystem::path& target);

BackupWriteResult write_backup_archive_from(const std::filesystem::path& data_root,
                                            const std::filesystem::path& target,
                                            const BackupLimits& limits,
                                            const WriterHooks& hooks = {});

struct FileListing {
  bool ok() const { return error.empty(); }
  std::vector<std::filesystem::path> files;
  std::string error;
};

// Regular files below `folder`, depth-first in the order the file system
// lists them (a folder's files come before its later siblings). Symbolic
// links are neither followed nor listed, so a link cannot pull files from
// outside the library into a backup and a link cycle cannot trap the walk.
FileListing collect_files_recursive(const std::filesystem::path& folder);

}  // namespace quarn::backup
