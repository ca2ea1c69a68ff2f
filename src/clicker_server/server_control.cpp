/*
 * Starts, stops, reports and rotates the one server kept in the process-wide slot. Starting checks
 * the slot, builds a state and binds its listener without the lock, then locks again to store the
 * state and spawn an idle watchdog with the new generation number. Stopping moves the state out,
 * signals its shutdown sender and raises the generation. Failures travel as text in a
 * StatusAnswer, which clicker_status_response turns into the command's outcome.
 */
#include "clicker_server/server_control.h"

#include <boost/asio/ip/address.hpp>
#include <boost/system/system_error.hpp>

#include "clicker_server/http/serve_task.h"
#include "clicker_server/idle_watchdog.h"
#include "clicker_server/pairing.h"
#include "clicker_server/tokens.h"
#include "util/os_error.h"

namespace quarn::clicker {
namespace {
constexpr const char* kBusy = "Server busy.";

StatusAnswer answer(OrderedJson status) { return {std::move(status), {}}; }
StatusAnswer reject(std::string text) { return {std::nullopt, std::move(text)}; }
}  // namespace

StatusAnswer start_clicker_server(const std::shared_ptr<const ClickerEnvironment>& environment,
                                  bool deck_owned) {
  {
    // The lock lasts only for this block, so choosing the address and binding do not hold it. A
    // server already running answers with its own status, and deck_owned is then ignored.
    ClickerLock lock;
    if (lock.broken()) return reject(kBusy);
    if (lock.slot()) return answer(clicker_status_snapshot(&*lock.slot(), environment->now()));
  }

  ClickerServerState state;
  state.port = environment->port;
  state.lan_address = environment->choose_address ? environment->choose_address() : "127.0.0.1";
  state.clicker_token = new_clicker_token();
  state.present_token = new_clicker_token();
  state.pairing_code = generate_pairing_code();
  state.deck_owned = deck_owned;

  std::shared_ptr<http::ServeTask> task;
  try {
    task = http::ServeTask::bind(environment, state.lan_address);
  } catch (const boost::system::system_error& e) {
    return reject("Could not start clicker server: " + util::os_error_text(e.code().value()));
  }
  task->start();
  // The closure shares ownership of the task, so the task lives at least as long as its sender.
  state.shutdown = ShutdownSender([task] { task->stop(); });

  std::optional<ClickerServerState> replaced;  // released after the lock
  ClickerLock lock;
  if (lock.broken()) return reject(kBusy);  // `state` drops its sender: the new task stops
  auto now = environment->now();
  // The code's age counts from here, not from its creation above, so time spent binding does not
  // shorten its life.
  state.code_created_at = now;
  state.last_activity = now;
  // Another start may have filled the slot while the lock was free; the later one takes its place
  // and the earlier server is told to stop.
  replaced = std::exchange(lock.slot(), std::move(state));
  if (replaced) replaced->shutdown.send();
  // fetch_add returns the old value: if the counter was 4, this server's watchdog gets 5, and a
  // later start or stop moves the counter past it.
  auto generation = CLICKER_GENERATION.fetch_add(1) + 1;
  spawn_idle_watchdog(environment, generation);
  return answer(clicker_status_snapshot(&*lock.slot(), now));
}

StatusAnswer stop_clicker_server(const ClickerEnvironment& environment, bool deck_only) {
  // Declared before the lock and so destroyed after it: the old state is torn down with the mutex
  // already released.
  std::optional<ClickerServerState> taken;
  ClickerLock lock;
  if (lock.broken()) return reject(kBusy);
  auto& slot = lock.slot();
  // A deck-only stop leaves a server the deck does not own running and answers with its current
  // status.
  if (deck_only && (!slot || !slot->deck_owned)) {
    return answer(clicker_status_snapshot(slot ? &*slot : nullptr, environment.now()));
  }
  taken = std::exchange(slot, std::nullopt);
  if (taken) {
    taken->shutdown.send();
    CLICKER_GENERATION.fetch_add(1);
  }
  return answer(stopped_status());
}

void end_clicker_server() {
  std::optional<ClickerServerState> taken;  // released after the lock
  ClickerLock lock;
  taken = std::exchange(lock.slot(), std::nullopt);
  if (taken) {
    taken->shutdown.send();
    CLICKER_GENERATION.fetch_add(1);
  }
}

// A broken lock reads as stopped here, since this answer has no place for a failure text.
OrderedJson clicker_server_status(const ClickerEnvironment& environment) {
  ClickerLock lock;
  return clicker_status_snapshot(lock.running(), environment.now());
}

StatusAnswer rotate_clicker_code(const ClickerEnvironment& environment) {
  ClickerLock lock;
  if (lock.broken()) return reject(kBusy);
  auto* state = lock.running();
  if (!state) return reject("Clicker server is not running.");
  auto now = environment.now();
  rotate_state(*state, now);
  return answer(clicker_status_snapshot(state, now));
}

void touch_clicker_server_activity(Instant now) {
  ClickerLock lock;
  if (auto* state = lock.running()) state->last_activity = now;
}

shell::Outcome clicker_status_response(const StatusAnswer& result) {
  if (!result.status) return shell::Outcome::failure(result.failure);
  // Both are ordered JSON: the page receives the keys in the status's fixed order.
  return shell::Outcome::success(*result.status);
}

}  // namespace quarn::clicker
