#pragma once
// Pairing, lockouts and device tokens: the rules that change a running
// server's state. Every function expects the caller to hold CLICKER_SERVER.
#include <optional>
#include <string>
#include <string_view>

#include "clicker_server/server_state.h"

namespace quarn::clicker {

enum class PairVerdict {
  paired,       // 200 with the device token
  code_closed,  // 410: code too old, pairing disabled or code empty
  locked,       // 429: this address is locked out (not counted)
  wrong_code,   // 403: counted against the address and in all
};

struct PairResult {
  PairVerdict verdict;
  std::string device_token;  // set when paired
};

PairResult pair_phone(ClickerServerState& state, const std::string& client_key,
                      std::string_view submitted_code, Instant now);

// Counts one wrong code: locks the address at the 5th, disables pairing at the
// 20th in all, then trims the client records.
void record_pair_failure(ClickerServerState& state, const std::string& client_key, Instant now);

// The address has a lock that has not yet passed.
bool client_locked(const ClickerServerState& state, const std::string& client_key, Instant now);

// Forgets phones idle for DEVICE_TOKEN_IDLE, then looks the token up in
// constant time; a match refreshes the phone's last use.
bool check_device_token(ClickerServerState& state, const std::optional<std::string>& token,
                        Instant now);

// Rotate: fresh tokens and code, failures cleared, phones forgotten; lockouts stay.
void rotate_state(ClickerServerState& state, Instant now);

}  // namespace quarn::clicker
