/*
 * Checks submitted pairing codes and device tokens against the server state, and counts failures
 * per client key and in all. A wrong code goes from pair_phone to record_pair_failure, which locks
 * that one client or closes pairing for everybody; a right one stores a fresh token in
 * paired_phones, where check_device_token later finds it. The functions take no lock of their own
 * and work on the state and the instant the caller passes in.
 */
#include "clicker_server/pairing.h"

#include <vector>

#include "clicker_server/tokens.h"

namespace quarn::clicker {
namespace {
// Trims white space at both ends and upper-cases a to z only, whatever the locale: " ab2c\n"
// becomes "AB2C". Inner spaces stay, and blank text gives an empty string.
std::string normalised_code(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kSpace);
  std::string code(text.substr(first, last - first + 1));
  for (char& c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return code;
}

// Also forgets the phones already paired, so their tokens stop matching. rotate_state turns
// pairing on again.
void disable_pairing(ClickerServerState& state) {
  state.pairing_disabled = true;
  state.pairing_code.clear();
  state.paired_phones.clear();
}

// Drops expired locks first, even below the cap, then unlocked records in key order until
// CLIENT_RECORDS_KEPT remain. If locked records alone exceed the cap, the loop runs to the end and
// leaves the table over it.
void trim_client_records(ClickerServerState& state, Instant now) {
  auto& records = state.client_records;
  std::erase_if(records, [&](const auto& entry) {
    return entry.second.locked_until && now >= *entry.second.locked_until;
  });
  // Locked records survive: dropping them would let an attacker lift his own
  // lockout by flooding the table from other addresses.
  for (auto it = records.begin(); records.size() > CLIENT_RECORDS_KEPT && it != records.end();) {
    if (it->second.locked_until) {
      ++it;
    } else {
      it = records.erase(it);
    }
  }
}
}  // namespace

bool client_locked(const ClickerServerState& state, const std::string& client_key, Instant now) {
  auto it = state.client_records.find(client_key);
  return it != state.client_records.end() && it->second.locked_until &&
         now < *it->second.locked_until;
}

PairResult pair_phone(ClickerServerState& state, const std::string& client_key,
                      std::string_view submitted_code, Instant now) {
  // Both closed checks come before the client's record is touched, so a try against a closed code
  // is not counted.
  if (code_age_seconds(state, now) >= PAIRING_CODE_TTL.count()) return {PairVerdict::code_closed, {}};
  if (state.pairing_disabled || state.pairing_code.empty()) return {PairVerdict::code_closed, {}};
  state.client_records.try_emplace(client_key);
  // Comes before the comparison: during a lock even the right code is refused, and tries made then
  // neither count nor extend the lock.
  if (client_locked(state, client_key, now)) return {PairVerdict::locked, {}};
  if (!constant_time_equal(normalised_code(submitted_code), state.pairing_code)) {
    record_pair_failure(state, client_key, now);
    return {PairVerdict::wrong_code, {}};
  }
  state.client_records.erase(client_key);
  state.global_failures = 0;
  // The pairing code is not used up, so further phones can pair with it until it ages out, is
  // rotated or pairing is disabled.
  std::string device_token = new_clicker_token();
  state.paired_phones[device_token] = now;
  state.last_activity = now;
  return {PairVerdict::paired, std::move(device_token)};
}

void record_pair_failure(ClickerServerState& state, const std::string& client_key, Instant now) {
  state.global_failures += 1;
  if (state.global_failures >= GLOBAL_FAILURE_LIMIT) {
    disable_pairing(state);
    return;
  }
  auto& record = state.client_records[client_key];
  record.failures += 1;
  if (record.failures >= CLIENT_FAILURE_LIMIT) {
    record.locked_until = now + CLIENT_LOCK_DURATION;
    record.failures = 0;
  }
  trim_client_records(state, now);
}

bool check_device_token(ClickerServerState& state, const std::optional<std::string>& token,
                        Instant now) {
  if (!token || token->empty()) return false;
  // Idle phones go before the search, so an expired token cannot match and be refreshed.
  std::erase_if(state.paired_phones,
                [&](const auto& phone) { return now - phone.second >= DEVICE_TOKEN_IDLE; });
  // Every stored token is compared, so the time taken says nothing about which one matched.
  Instant* matched = nullptr;
  for (auto& [device_token, last_use] : state.paired_phones) {
    if (constant_time_equal(device_token, *token)) matched = &last_use;
  }
  if (!matched) return false;
  *matched = now;
  return true;
}

// The token generator can throw between these assignments and leave the state half rotated; the
// ClickerLock held by rotate_clicker_code then marks the slot broken.
void rotate_state(ClickerServerState& state, Instant now) {
  state.clicker_token = new_clicker_token();
  state.present_token = new_clicker_token();
  state.pairing_code = generate_pairing_code();
  state.code_created_at = now;
  state.pairing_disabled = false;
  state.global_failures = 0;
  state.paired_phones.clear();
}

}  // namespace quarn::clicker
