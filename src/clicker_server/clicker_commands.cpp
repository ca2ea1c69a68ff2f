/*
 * Registers the clicker's commands and binds them to one shared environment made from the
 * runtime's pool. Each entry has two stages: the outer function reads the arguments, and the body
 * it returns does the work later, on the thread the entry names. Start, stop, status and rotate
 * answer in the same status form.
 */
#include "clicker_server/clicker_commands.h"

#include "clicker_server/lan_address.h"
#include "clicker_server/server_control.h"
#include "shell/arguments.h"

namespace quarn::clicker {

void add_clicker_commands(app::CommandTable& table, shell::Runtime& runtime) {
  // Filled in while mutable, then shared as const, so no command can alter it. The clock, watchdog
  // interval and port keep their defaults.
  auto environment = std::make_shared<ClickerEnvironment>();
  environment->executor = runtime.pool().get_executor();
  environment->choose_address = [] { return choose_lan_ipv4(); };
  std::shared_ptr<const ClickerEnvironment> env = environment;

  using app::CommandBody;
  using app::RunsOn;
  table.add({"start_clicker_server", RunsOn::run_time, [env](const shell::Json& args) -> CommandBody {
               // Read in the outer stage, so a missing or ill-typed flag fails before a server is
               // started.
               bool deck_owned = shell::require_bool(args, "deckOwned", "start_clicker_server");
               return [env, deck_owned] {
                 // Start gets the shared pointer itself and so can keep the environment alive; the
                 // other calls borrow it.
                 return clicker_status_response(start_clicker_server(env, deck_owned));
               };
             }});
  table.add({"stop_clicker_server", RunsOn::run_time, [env](const shell::Json& args) -> CommandBody {
               bool deck_only = shell::require_bool(args, "deckOnly", "stop_clicker_server");
               return [env, deck_only] {
                 return clicker_status_response(stop_clicker_server(*env, deck_only));
               };
             }});
  table.add({"clicker_server_status", RunsOn::main_thread, [env](const shell::Json&) -> CommandBody {
               return [env] {
                 return clicker_status_response({clicker_server_status(*env), {}});
               };
             }});
  table.add({"rotate_clicker_code", RunsOn::main_thread, [env](const shell::Json&) -> CommandBody {
               return [env] { return clicker_status_response(rotate_clicker_code(*env)); };
             }});
  table.add({"touch_clicker_server_activity", RunsOn::main_thread,
             [env](const shell::Json&) -> CommandBody {
               return [env] {
                 // The time is taken when the body runs, not when the call was parsed.
                 touch_clicker_server_activity(env->now());
                 return shell::Outcome::success(nullptr);
               };
             }});
}

}  // namespace quarn::clicker
