/*
 * Takes an unused server out of the shared slot: a timer task runs idle_watchdog_check at each
 * interval and stops rescheduling once the check answers end or the wait fails.
 */
#include "clicker_server/idle_watchdog.h"

#include <boost/asio/steady_timer.hpp>

#include "clicker_server/server_state.h"

namespace quarn::clicker {

WatchdogStep idle_watchdog_check(std::uint64_t generation, Instant now) {
  if (CLICKER_GENERATION.load() != generation) return WatchdogStep::end;
  std::optional<ClickerServerState> taken;  // released after the lock
  {
    ClickerLock lock;
    if (lock.broken()) return WatchdogStep::keep_watching;
    auto& slot = lock.slot();
    if (!slot) return WatchdogStep::end;
    // The cast drops fractions, so 9.9 s of idleness counts as 9 s.
    auto idle = std::chrono::duration_cast<std::chrono::seconds>(now - slot->last_activity);
    if (idle < IDLE_SHUTDOWN) return WatchdogStep::keep_watching;
    taken = std::exchange(slot, std::nullopt);
    taken->shutdown.send();
    // Changing the number makes a watchdog that still carries the old one end at its next check.
    CLICKER_GENERATION.fetch_add(1);
  }
  return WatchdogStep::end;
}

namespace {
// Holds nothing of the server between checks: only its timer and generation.
struct WatchdogTask : std::enable_shared_from_this<WatchdogTask> {
  WatchdogTask(std::shared_ptr<const ClickerEnvironment> env, std::uint64_t gen)
      : environment(std::move(env)), generation(gen), timer(environment->executor) {}

  void wait() {
    timer.expires_after(environment->watchdog_interval);
    timer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
      if (ec) return;
      if (idle_watchdog_check(self->generation, self->environment->now()) ==
          WatchdogStep::keep_watching) {
        self->wait();
      }
    });
  }

  std::shared_ptr<const ClickerEnvironment> environment;
  std::uint64_t generation;
  boost::asio::steady_timer timer;
};
}  // namespace

void spawn_idle_watchdog(std::shared_ptr<const ClickerEnvironment> environment,
                         std::uint64_t generation) {
  // Nobody else keeps the task: the pending wait's handler owns it, and it is freed once a check
  // does not schedule another wait.
  std::make_shared<WatchdogTask>(std::move(environment), generation)->wait();
}

}  // namespace quarn::clicker
