#pragma once
// The host commands that export and import backups.
//   export_quarn_backup         (run time)    -> {path, bytes}
//   import_quarn_backup_bytes   (main thread) {data: bytes} -> null
//   import_quarn_backup_dialog  (run time)    -> null
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/commands.h"
#include "backup/backup_limits.h"
#include "shell/dialog/dialog_service.h"
#include "shell/outcome.h"

namespace quarn::backup {

struct BackupServices {
  shell::dialog::DialogService& dialogs;
  // Where the info message after an import waits to be closed; the command
  // answers without waiting for it.
  std::function<void(std::function<void()>)> run_in_background;
  std::function<std::filesystem::path()> data_root;  // app_root_dir when empty
  BackupLimits limits{};
};

void add_backup_commands(app::CommandTable& table, BackupServices& services);

shell::Outcome export_quarn_backup(BackupServices& services);
shell::Outcome import_quarn_backup_bytes(BackupServices& services, const std::vector<std::uint8_t>& data);
shell::Outcome import_quarn_backup_dialog(BackupServices& services);

}  // namespace quarn::backup
