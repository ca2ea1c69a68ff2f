#pragma once
// The clicker server's one process-wide state.
//
// Lock: CLICKER_SERVER's mutex guards its state and its broken flag. Every
// holder keeps it only for its own short check-and-change; the only call made
// under it that leaves this module is the app-event emission, which posts and
// never waits. Lock order: CLICKER_SERVER, then APP_HANDLE.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "clicker_server/constants.h"

namespace quarn::clicker {

using OrderedJson = nlohmann::ordered_json;

// The sending end of the serve task's one-shot shutdown signal: send(), or
// dropping it, stops the listener. Move-only.
class ShutdownSender {
 public:
  ShutdownSender() = default;
  explicit ShutdownSender(std::function<void()> stop) : stop_(std::move(stop)) {}
  ShutdownSender(ShutdownSender&& other) noexcept : stop_(std::exchange(other.stop_, nullptr)) {}
  ShutdownSender& operator=(ShutdownSender&& other) noexcept {
    if (this != &other) {
      send();
      stop_ = std::exchange(other.stop_, nullptr);
    }
    return *this;
  }
  ShutdownSender(const ShutdownSender&) = delete;
  ShutdownSender& operator=(const ShutdownSender&) = delete;
  ~ShutdownSender() { send(); }

  void send() {
    if (auto stop = std::exchange(stop_, nullptr)) stop();
  }

 private:
  std::function<void()> stop_;
};

struct ClientRecord {
  std::optional<Instant> locked_until;
  std::uint32_t failures = 0;
};

struct ClickerServerState {
  std::string lan_address;
  std::string clicker_token;
  std::string present_token;
  std::string pairing_code;  // empty while pairing is disabled
  Instant code_created_at{};
  std::map<std::string, Instant> paired_phones;  // device token -> last use
  // Keyed by the peer's address text; std::string orders keys by unsigned
  // bytes, a prefix first, which is the order records are dropped in.
  std::map<std::string, ClientRecord> client_records;
  std::uint32_t global_failures = 0;
  bool pairing_disabled = false;
  Instant last_activity{};
  ShutdownSender shutdown;
  std::uint16_t port = CLICKER_PORT;
  bool deck_owned = false;
};

struct ClickerSlot {
  std::mutex mutex;
  bool broken = false;
  std::optional<ClickerServerState> state;
};

extern ClickerSlot CLICKER_SERVER;
// Raised (only under CLICKER_SERVER's mutex) whenever a state is stored or taken out.
extern std::atomic<std::uint64_t> CLICKER_GENERATION;

// Holds CLICKER_SERVER's mutex. A holder that leaves by an exception marks the
// slot broken for the rest of the process, as its change may be half done.
class ClickerLock {
 public:
  ClickerLock();
  ~ClickerLock();
  ClickerLock(const ClickerLock&) = delete;
  ClickerLock& operator=(const ClickerLock&) = delete;

  bool broken() const { return CLICKER_SERVER.broken; }
  // The state when the lock is sound and a server runs, else nullptr.
  ClickerServerState* running() {
    return !broken() && CLICKER_SERVER.state ? &*CLICKER_SERVER.state : nullptr;
  }
  std::optional<ClickerServerState>& slot() { return CLICKER_SERVER.state; }

 private:
  std::unique_lock<std::mutex> lock_;
  int exceptions_at_entry_;
};

// Age of the pairing code in whole seconds.
std::int64_t code_age_seconds(const ClickerServerState& state, Instant now);
// Shown (and accepted) while its age is at most 599 s, pairing is enabled and the code is not empty.
bool code_usable(const ClickerServerState& state, Instant now);

// {running, port, pairing_code, lan_url, lan_base_url, present_token}, in that order.
OrderedJson clicker_status_snapshot(const ClickerServerState* state, Instant now);
OrderedJson stopped_status();

}  // namespace quarn::clicker
