/*
 * Carries out the three backup commands that add_backup_commands registers. The export and the
 * dialog import share one path: ask for a file, turn a dialog error or a cancel into a failure,
 * accept only a non-empty file path, then hand it to the archive writer or to staging. The bytes
 * import has no dialog and goes straight to staging. An import only prepares data for the next
 * start, so success here does not mean the library has changed.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/data_folder.h"
#include "backup/archive_writer.h"
#include "backup/backup_commands.h"
#include "backup/restore_staging.h"
#include "backup/unique_fd.h"
#include "util/os_error.h"

namespace quarn::backup {
namespace fs = std::filesystem;
namespace {

const std::vector<shell::dialog::FileFilter> kBackupFilter = {{"Quarn backup", {"zip", "quarn.zip"}}};

// Calls data_root afresh for each command when it is set, so the export and both imports resolve
// the folder by the same rule.
fs::path root_of(const BackupServices& services) {
  return services.data_root ? services.data_root() : app::app_root_dir();
}

}  // namespace

shell::Outcome export_quarn_backup(BackupServices& services) {
  shell::dialog::SaveOptions options;
  options.title = "Export Quarn backup";
  options.default_path = "quarn-backup.quarn.zip";
  options.filters = kBackupFilter;
  shell::dialog::DialogAnswer answer = services.dialogs.save_file(options);
  // An error and a cancel must both be ruled out before picks.front() is read, because front() on
  // an empty list is undefined.
  if (!answer.ok()) return shell::Outcome::failure(answer.error);
  if (answer.cancelled()) return shell::Outcome::failure("Export cancelled.");
  const shell::dialog::DialogPick& pick = answer.picks.front();
  if (!pick.is_path || pick.text.empty()) return shell::Outcome::failure("Invalid path.");

  const fs::path target = pick.text;
  BackupWriteResult written = write_backup_archive_from(root_of(services), target, services.limits);
  if (!written.ok()) return shell::Outcome::failure(written.error);
  // The shell's JSON keeps object keys sorted, so "bytes" is written before
  // "path"; readers look them up by name.
  return shell::Outcome::success({{"path", target.string()}, {"bytes", written.bytes}});
}

shell::Outcome import_quarn_backup_bytes(BackupServices& services, const std::vector<std::uint8_t>& data) {
  std::string error = stage_backup_bytes(root_of(services), data, services.limits);
  return error.empty() ? shell::Outcome::success(nullptr) : shell::Outcome::failure(error);
}

shell::Outcome import_quarn_backup_dialog(BackupServices& services) {
  shell::dialog::OpenOptions options;
  options.title = "Import Quarn backup";
  options.filters = kBackupFilter;
  shell::dialog::DialogAnswer answer = services.dialogs.open_files(options);
  if (!answer.ok()) return shell::Outcome::failure(answer.error);
  if (answer.cancelled()) return shell::Outcome::failure("Import cancelled.");
  const shell::dialog::DialogPick& pick = answer.picks.front();
  if (!pick.is_path || pick.text.empty()) return shell::Outcome::failure("Invalid path.");

  struct stat info;
  if (::stat(pick.text.c_str(), &info) != 0) return shell::Outcome::failure(util::os_error_text(errno));
  // A file of exactly max_file_bytes passes; with the default limit 268435456 bytes are accepted
  // and 268435457 refused. stage_backup_file measures again through the open descriptor, so this
  // check only spares opening a file that is plainly too large.
  if (static_cast<std::uint64_t>(info.st_size) > services.limits.max_file_bytes) {
    return shell::Outcome::failure(std::string(kBackupFileTooLarge));
  }
  // The descriptor must stay open until stage_backup_file returns, since that call reads through
  // it and leaves closing to the owner here.
  UniqueFd fd(::open(pick.text.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return shell::Outcome::failure(util::os_error_text(errno));
  std::string error = stage_backup_file(root_of(services), fd.get(), services.limits);
  if (!error.empty()) return shell::Outcome::failure(error);

  shell::dialog::MessageOptions message;
  message.kind = shell::dialog::MessageKind::info;
  message.title = "Backup imported \xE2\x80\x94 restart Quarn";
  message.message =
      "Your backup is ready. Quit Quarn completely and open it again to finish importing. Other files in "
      "your data folder (auto-backups) are kept.";
  // Reached only after staging succeeded, so the operator is never told to restart for an import
  // that was refused.
  services.dialogs.show_message_later(message, services.run_in_background);
  return shell::Outcome::success(nullptr);
}

}  // namespace quarn::backup
