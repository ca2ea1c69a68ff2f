#pragma once
// The size limits a backup archive must keep, shared by the writer and the
// importers, and the sentences the operator sees when one is broken.
#include <cstdint>
#include <string_view>

namespace quarn::backup {

struct BackupLimits {
  std::uint64_t max_files = 5000;             // entries in one archive, the database included
  std::uint64_t max_total_bytes = 536870912;  // database plus media, before compression
  std::uint64_t max_file_bytes = 268435456;   // the archive file itself
};

inline constexpr std::string_view kBackupTooLarge = "Backup is too large.";
inline constexpr std::string_view kBackupFileTooLarge = "Backup file is too large.";
inline constexpr std::string_view kTooManyFiles = "Backup contains too many files.";
inline constexpr std::string_view kUnsafePath = "Unsafe backup path.";
inline constexpr std::string_view kEntryExceedsDeclaredSize = "Backup entry exceeds declared size.";
inline constexpr std::string_view kNoLibraryData = "This backup does not contain library data.";

}  // namespace quarn::backup
