#pragma once
// The outcome of the last automatic backup, kept where the operator's window
// can read it: a failure printed only on standard error would never be seen,
// and the operator would go on believing there is a backup every day.
//
// "<data root>/auto-backup-status.json", replaced whole by a rename so a
// reader never meets half a record:
//   {"finishedAt": ISO-8601 UTC, "ok": bool, "error": text or null,
//    "archive": file name in backups/ or null}
// It lies outside quarn.db and media/, so no backup carries it and a restore
// does not bring back an old outcome.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quarn::auto_backup {

inline constexpr const char* kOutcomeFileName = "auto-backup-status.json";

struct BackupOutcome {
  std::int64_t finished_unix_seconds = 0;
  bool ok = false;
  std::string error;    // empty when ok
  std::string archive;  // the archive's file name when ok
};

// "1970-01-01T00:00:00Z" for 0; negative times count as 0.
std::string iso_utc(std::int64_t unix_seconds);

nlohmann::ordered_json outcome_json(const BackupOutcome& outcome);

// Writes the record atomically; answers the error text on failure.
std::optional<std::string> write_backup_outcome(const std::filesystem::path& data_root,
                                                const BackupOutcome& outcome);

// The stored record as the UI reads it, or null when there is none or it
// cannot be read (a damaged record is no outcome).
nlohmann::ordered_json read_backup_outcome(const std::filesystem::path& data_root);

}  // namespace quarn::auto_backup
