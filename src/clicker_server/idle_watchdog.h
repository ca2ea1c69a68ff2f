#pragma once
// Stops a server nobody has used for IDLE_SHUTDOWN.
#include <cstdint>
#include <memory>

#include "clicker_server/clicker_environment.h"

namespace quarn::clicker {

enum class WatchdogStep { keep_watching, end };

// One wake-up of the watchdog of `generation` at `now`: ends when the server
// it watched is gone, stops the server when it has been idle long enough.
WatchdogStep idle_watchdog_check(std::uint64_t generation, Instant now);

// Runs the checks on a timer every environment.watchdog_interval until one ends.
void spawn_idle_watchdog(std::shared_ptr<const ClickerEnvironment> environment,
                         std::uint64_t generation);

}  // namespace quarn::clicker
