#include "app/commands.h"

#include <filesystem>

#include "app/data_folder.h"
#include "auto_backup/backup_outcome.h"
#include "clicker_server/clicker_commands.h"
#include "util/os_error.h"

namespace quarn::app {

void CommandTable::add(CommandSpec command) {
  auto name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

bool CommandTable::dispatch(std::string_view name, const shell::Json& args, const shell::Caller&,
                            shell::Responder& respond) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) return false;
  CommandBody body = it->second.prepare(args);  // argument errors surface here, before any work
  auto run = [body = std::move(body), respond]() mutable {
    try {
      respond(body());
    } catch (const std::exception& e) {
      respond(shell::Outcome::failure(e.what()));
    }
  };
  if (it->second.runs_on == RunsOn::main_thread)
    runtime_->post_main(std::move(run));
  else
    runtime_->spawn(std::move(run));
  return true;
}

shell::Outcome db_uri() {
  std::error_code ec;
  std::filesystem::create_directories(app_root_dir(), ec);
  // create_directories reports success without error for an existing folder;
  // a file in the way makes it fail with ENOTDIR or EEXIST.
  if (ec) return shell::Outcome::failure(util::os_error_text(ec));
  return shell::Outcome::success(sqlite_db_uri(app_root_dir() / "quarn.db"));
}

CommandTable build_command_table(shell::Runtime& runtime) {
  CommandTable table(runtime);
  table.add({"db_uri", RunsOn::main_thread, [](const shell::Json&) -> CommandBody { return db_uri; }});
  // The last automatic backup's outcome (or null before the first), for the
  // notice that tells the operator when backups stopped working.
  table.add({"auto_backup_status", RunsOn::main_thread, [](const shell::Json&) -> CommandBody {
               return [] { return shell::Outcome::success(auto_backup::read_backup_outcome(app_root_dir())); };
             }});
  clicker::add_clicker_commands(table, runtime);
  return table;
}

}  // namespace quarn::app
