#pragma once
// Hands an imported backup to the next start: the archive is unpacked into
// "<data root>/.restore-staging" and, when it holds usable library data, the
// marker "pending-restore.json" is written. The live library (quarn.db,
// media, backups) is never touched here; the start-up code applies the
// staging before any database connection exists.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "backup/backup_limits.h"

namespace quarn::backup {

inline constexpr const char* kStagingFolderName = ".restore-staging";
inline constexpr const char* kMarkerName = "pending-restore.json";
inline constexpr std::string_view kMarkerContent = R"({"version":1})";

// "data/quarn.db" is a regular file or "data/media" is a folder.
bool staging_has_library_data(const std::filesystem::path& staging);

// Why a staged database must not replace the live one (it is not SQLite, is
// damaged, or records migrations this build does not know); nullopt when it
// may. Restoring it would delete the live library for one that cannot open.
std::optional<std::string> refuse_staged_database(const std::filesystem::path& database);

// Each answers "" on success, else the operator's text. Only one import
// stages at a time; a second waits for the first.
std::string stage_backup_bytes(const std::filesystem::path& data_root,
                               std::span<const std::uint8_t> archive, const BackupLimits& limits);
// `fd` is an open archive file (not closed here).
std::string stage_backup_file(const std::filesystem::path& data_root, int fd,
                              const BackupLimits& limits);

}  // namespace quarn::backup
