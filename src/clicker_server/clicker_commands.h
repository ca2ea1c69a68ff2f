#pragma once
// The clicker's rows of the host command table.
#include "app/commands.h"
#include "shell/runtime.h"

namespace quarn::clicker {

// start_clicker_server and stop_clicker_server run on the pool;
// clicker_server_status, rotate_clicker_code and touch_clicker_server_activity
// on the main thread. The server's connections and watchdog run on the pool.
void add_clicker_commands(app::CommandTable& table, shell::Runtime& runtime);

}  // namespace quarn::clicker
