/*
 * Holds the process-wide slot and generation counter, the lock that notices interrupted changes,
 * and the status JSON built from a state. A null state means stopped, and both forms of the status
 * carry the same six keys.
 */
#include "clicker_server/server_state.h"

#include <exception>

namespace quarn::clicker {

ClickerSlot CLICKER_SERVER;
std::atomic<std::uint64_t> CLICKER_GENERATION{0};

ClickerLock::ClickerLock()
    : lock_(CLICKER_SERVER.mutex), exceptions_at_entry_(std::uncaught_exceptions()) {}

ClickerLock::~ClickerLock() {
  // Comparing with the count at entry keeps a lock taken during another exception's unwinding from
  // counting as a failure. This body runs before lock_ is destroyed, so the flag is written under
  // the mutex.
  if (std::uncaught_exceptions() > exceptions_at_entry_) CLICKER_SERVER.broken = true;
}

std::int64_t code_age_seconds(const ClickerServerState& state, Instant now) {
  // The cast drops the fraction, so an age of 599.9 s counts as 599.
  return std::chrono::duration_cast<std::chrono::seconds>(now - state.code_created_at).count();
}

bool code_usable(const ClickerServerState& state, Instant now) {
  return code_age_seconds(state, now) < PAIRING_CODE_TTL.count() && !state.pairing_disabled &&
         !state.pairing_code.empty();
}

OrderedJson stopped_status() {
  OrderedJson status = OrderedJson::object();
  status["running"] = false;
  status["port"] = nullptr;
  status["pairing_code"] = nullptr;
  status["lan_url"] = nullptr;
  status["lan_base_url"] = nullptr;
  status["present_token"] = nullptr;
  return status;
}

OrderedJson clicker_status_snapshot(const ClickerServerState* state, Instant now) {
  if (!state) return stopped_status();
  std::string base = "http://" + state->lan_address + ":" + std::to_string(state->port);
  OrderedJson status = OrderedJson::object();
  status["running"] = true;
  status["port"] = state->port;
  // A default OrderedJson is null, so an unusable code is hidden while the links stay in the
  // status.
  status["pairing_code"] = code_usable(*state, now) ? OrderedJson(state->pairing_code) : OrderedJson();
  status["lan_url"] = base + "/c/" + state->clicker_token;
  status["lan_base_url"] = base;
  status["present_token"] = state->present_token;
  return status;
}

}  // namespace quarn::clicker
