#pragma once
// The five clicker commands' bodies: start, stop, status, rotate, touch.
#include <memory>
#include <optional>
#include <string>

#include "clicker_server/clicker_environment.h"
#include "clicker_server/server_state.h"
#include "shell/outcome.h"

namespace quarn::clicker {

// A status, or the text the command rejects with.
struct StatusAnswer {
  std::optional<OrderedJson> status;
  std::string failure;
};

StatusAnswer start_clicker_server(const std::shared_ptr<const ClickerEnvironment>& environment,
                                  bool deck_owned);
StatusAnswer stop_clicker_server(const ClickerEnvironment& environment, bool deck_only);
OrderedJson clicker_server_status(const ClickerEnvironment& environment);
StatusAnswer rotate_clicker_code(const ClickerEnvironment& environment);
void touch_clicker_server_activity(Instant now);
// At program exit: stops a running server (whatever state its lock is in), so
// nothing in the process-wide slot outlives the run time its sockets use.
void end_clicker_server();

// The command's answer: the status as JSON, or a rejection with the text.
shell::Outcome clicker_status_response(const StatusAnswer& answer);

}  // namespace quarn::clicker
