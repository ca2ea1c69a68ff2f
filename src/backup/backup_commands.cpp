#include "backup/backup_commands.h"

#include "shell/arguments.h"

namespace quarn::backup {

void add_backup_commands(app::CommandTable& table, BackupServices& services) {
  table.add({"export_quarn_backup", app::RunsOn::run_time, [&services](const shell::Json&) -> app::CommandBody {
               return [&services] { return export_quarn_backup(services); };
             }});
  // The bytes arrive as one binary frame; reading them here refuses a
  // missing or ill-typed `data` before the body runs.
  table.add({"import_quarn_backup_bytes", app::RunsOn::main_thread,
             [&services](const shell::Json& args) -> app::CommandBody {
               auto data = std::make_shared<std::vector<std::uint8_t>>(
                   shell::require_bytes(args, "data", "import_quarn_backup_bytes"));
               return [&services, data] { return import_quarn_backup_bytes(services, *data); };
             }});
  table.add({"import_quarn_backup_dialog", app::RunsOn::run_time, [&services](const shell::Json&) -> app::CommandBody {
               return [&services] { return import_quarn_backup_dialog(services); };
             }});
}

}  // namespace quarn::backup
