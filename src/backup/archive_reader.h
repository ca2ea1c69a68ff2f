#pragma once
// Unpacks a backup archive into a folder, refusing archives that break the
// limits or whose names would reach outside that folder.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "backup/backup_limits.h"

namespace quarn::backup {

// Both answer "" on success, else the operator's text. Entries are unpacked
// in central-directory order, each streamed to its file; `staging` is
// created with its parents once the entry count was found acceptable.
std::string extract_backup_bytes(std::span<const std::uint8_t> archive,
                                 const std::filesystem::path& staging, const BackupLimits& limits);
// `fd` is an open, readable archive file; it is not closed.
std::string extract_backup_file(int fd, const std::filesystem::path& staging,
                                const BackupLimits& limits);

}  // namespace quarn::backup
