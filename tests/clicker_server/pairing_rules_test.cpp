// The pairing, lockout and device-token rules and the status snapshot, driven
// with chosen instants instead of the wall clock.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "clicker_server/pairing.h"
#include "clicker_server/server_state.h"
#include "clicker_server/tokens.h"

namespace quarn::clicker {
namespace {
using namespace std::chrono_literals;

// Exercises the pairing rules directly on a state object, with no server or network involved. Each
// test builds a running state, passes explicit instants to the rule functions, and then reads both
// the verdict and the state's own fields. Age limits, lockouts and token lifetimes are all
// measured from this one base instant, so the tests can step right up to a limit and over it
// without waiting.
const Instant kStart = Instant{} + 1000h;

// The tokens are random but the code is fixed, so tests can submit the right code as a literal.
// Code age and last activity both count from kStart.
ClickerServerState running_state() {
  ClickerServerState state;
  state.lan_address = "192.168.1.20";
  state.clicker_token = new_clicker_token();
  state.present_token = new_clicker_token();
  state.pairing_code = "ABCD2345";
  state.code_created_at = kStart;
  state.last_activity = kStart;
  return state;
}

TEST(ClickerTokens, TokensAreHexAndCodesUseTheAlphabet) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto token = new_clicker_token();
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}"))) << token;
    seen.insert(token);
    auto code = generate_pairing_code();
    // The alphabet leaves out I, O, 0 and 1, which gives 24 letters and 8 digits, 32 symbols in
    // all.
    EXPECT_TRUE(std::regex_match(code, std::regex("[A-HJ-NP-Z2-9]{8}"))) << code;
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "abcd"));
  EXPECT_FALSE(constant_time_equal("", "a"));
}

TEST(ClickerStatus, KeysInOrderAndCodeShownUntilItsAgeReaches600) {
  auto state = running_state();
  // One millisecond short of the limit shows that the age is not rounded up to 600 s.
  auto status = clicker_status_snapshot(&state, kStart + 599s + 999ms);
  std::vector<std::string> keys;
  for (auto& [key, value] : status.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"running", "port", "pairing_code", "lan_url",
                                            "lan_base_url", "present_token"}));
  EXPECT_EQ(status["running"], true);
  EXPECT_EQ(status["port"], 17890);
  EXPECT_EQ(status["pairing_code"], "ABCD2345");
  EXPECT_EQ(status["lan_base_url"], "http://192.168.1.20:17890");
  EXPECT_EQ(status["lan_url"], "http://192.168.1.20:17890/c/" + state.clicker_token);
  EXPECT_EQ(status["present_token"], state.present_token);

  auto expired = clicker_status_snapshot(&state, kStart + 600s);
  EXPECT_TRUE(expired["pairing_code"].is_null());
  EXPECT_EQ(expired["running"], true);

  // Asked at age 0, so the null code can come only from the disabled flag and not from expiry.
  state.pairing_disabled = true;
  EXPECT_TRUE(clicker_status_snapshot(&state, kStart)["pairing_code"].is_null());

  // A null state means not running; the keys all stay, with null values, so a reader sees the same
  // shape either way.
  EXPECT_EQ(clicker_status_snapshot(nullptr, kStart).dump(),
            R"({"running":false,"port":null,"pairing_code":null,"lan_url":null,"lan_base_url":null,"present_token":null})");
}

TEST(ClickerPairing, CodeIsTrimmedUpperCasedAndAcceptedUntilAge599) {
  struct Case {
    const char* submitted;
    std::chrono::seconds age;
    PairVerdict expected;
  };
  const Case cases[] = {
      {"ABCD2345", 0s, PairVerdict::paired},
      {"  abcd2345 \t", 10s, PairVerdict::paired},
      {"ABCD2345", 599s, PairVerdict::paired},
      {"ABCD2345", 600s, PairVerdict::code_closed},
      {"ABCD234", 1s, PairVerdict::wrong_code},
      {"ABCD23456", 1s, PairVerdict::wrong_code},
      {"", 1s, PairVerdict::wrong_code},
  };
  for (const auto& c : cases) {
    // A fresh state for each case keeps failures and paired phones of one case out of the next.
    auto state = running_state();
    auto result = pair_phone(state, "10.0.0.9", c.submitted, kStart + c.age);
    EXPECT_EQ(result.verdict, c.expected) << "'" << c.submitted << "' at " << c.age.count();
    if (c.expected == PairVerdict::paired) {
      EXPECT_EQ(result.device_token.size(), 32u);
      EXPECT_EQ(state.paired_phones.count(result.device_token), 1u);
      EXPECT_EQ(state.last_activity, kStart + c.age);
      EXPECT_TRUE(state.client_records.empty());
    } else {
      EXPECT_EQ(state.last_activity, kStart) << "a refused pairing is no activity";
    }
  }
}

TEST(ClickerPairing, FiveMissesLockOneAddressForTenMinutes) {
  auto state = running_state();
  for (int i = 0; i < 5; ++i) {
    // The fifth miss still answers wrong_code; the lock it sets shows only from the next attempt
    // on.
    EXPECT_EQ(pair_phone(state, "127.0.0.1", "WRONGWRO", kStart + 1s).verdict, PairVerdict::wrong_code);
  }
  // Locked: even the right code answers 429 and is not counted.
  EXPECT_EQ(pair_phone(state, "127.0.0.1", "ABCD2345", kStart + 2s).verdict, PairVerdict::locked);
  EXPECT_EQ(state.global_failures, 5u);
  // Setting the lock puts the address's own count back to 0, while the global count keeps the five
  // misses.
  EXPECT_EQ(state.client_records["127.0.0.1"].failures, 0u);
  // Another address pairs meanwhile, and its success clears the global count.
  EXPECT_EQ(pair_phone(state, "127.0.0.2", "ABCD2345", kStart + 3s).verdict, PairVerdict::paired);
  EXPECT_EQ(state.global_failures, 0u);
  // The lock began with the misses at 1 s, so it holds at 600 s after kStart and is over at 601 s.
  // The refused attempt at 2 s did not extend it.
  EXPECT_TRUE(client_locked(state, "127.0.0.1", kStart + 1s + 599s));
  EXPECT_FALSE(client_locked(state, "127.0.0.1", kStart + 1s + 600s));

  // The code is fresh again after a rotate, which keeps the lockout.
  rotate_state(state, kStart + 10s);
  auto code = state.pairing_code;
  EXPECT_EQ(pair_phone(state, "127.0.0.1", code, kStart + 11s).verdict, PairVerdict::locked);
  // At 601 s the lock has just ended, and the code made at 10 s is 591 s old, still under its 600
  // s limit.
  EXPECT_EQ(pair_phone(state, "127.0.0.1", code, kStart + 1s + 600s).verdict, PairVerdict::paired);
}

TEST(ClickerPairing, TwentiethMissInAllDisablesPairingAndForgetsPhones) {
  auto state = running_state();
  // Paired before the misses, because a successful pairing sets the global count to 0 and would
  // spoil the count of 19.
  auto phone = pair_phone(state, "10.0.0.1", "ABCD2345", kStart).device_token;
  for (int i = 0; i < 19; ++i) {
    // A new address for each miss keeps every one of them far below the five that would lock it,
    // so only the global limit is reached.
    auto address = "10.0.1." + std::to_string(i);
    ASSERT_EQ(pair_phone(state, address, "WRONGWRO", kStart + 1s).verdict, PairVerdict::wrong_code);
  }
  EXPECT_TRUE(check_device_token(state, phone, kStart + 2s));
  EXPECT_EQ(pair_phone(state, "10.0.2.1", "WRONGWRO", kStart + 3s).verdict, PairVerdict::wrong_code);
  EXPECT_TRUE(state.pairing_disabled);
  EXPECT_TRUE(state.pairing_code.empty());
  EXPECT_FALSE(check_device_token(state, phone, kStart + 4s));
  EXPECT_EQ(pair_phone(state, "10.0.3.1", "ABCD2345", kStart + 5s).verdict, PairVerdict::code_closed);
  // Indexing adds an empty record if there is none, so this reads 0 in that case as well.
  EXPECT_EQ(state.client_records["10.0.2.1"].failures, 0u) << "the 20th miss is not counted per address";

  rotate_state(state, kStart + 6s);
  EXPECT_FALSE(state.pairing_disabled);
  EXPECT_EQ(pair_phone(state, "10.0.3.1", state.pairing_code, kStart + 7s).verdict, PairVerdict::paired);
}

TEST(ClickerPairing, ClientRecordsAreCappedWithoutDroppingLockedOnes) {
  auto state = running_state();
  // One locked address whose key sorts first, then a flood of other addresses.
  for (int i = 0; i < 5; ++i) record_pair_failure(state, "1.1.1.1", kStart);
  // Without this reset the flood below would reach the global limit of 20 and disable pairing.
  state.global_failures = 0;
  for (int i = 0; i < 300; ++i) {
    record_pair_failure(state, "9.9." + std::to_string(i / 256) + "." + std::to_string(i % 256), kStart);
    state.global_failures = 0;  // keep the global limit out of this case
  }
  // 301 addresses failed, so 45 unlocked records were dropped; the locked one and 255 others
  // remain.
  EXPECT_EQ(state.client_records.size(), 256u);
  EXPECT_TRUE(client_locked(state, "1.1.1.1", kStart));
  // Unlocked records go in ascending byte order: the last keys added survive.
  EXPECT_EQ(state.client_records.count("9.9.1.43"), 1u);
  EXPECT_EQ(state.client_records.count("9.9.0.0"), 0u);

  // A lock that has passed is dropped at the next failure of anybody.
  record_pair_failure(state, "8.8.8.8", kStart + 600s);
  EXPECT_EQ(state.client_records.count("1.1.1.1"), 0u);
}

TEST(ClickerDeviceTokens, ForgottenAfterTwelveHoursUnusedAndRefreshedByUse) {
  auto state = running_state();
  auto phone = pair_phone(state, "10.0.0.1", "ABCD2345", kStart).device_token;
  EXPECT_FALSE(check_device_token(state, std::nullopt, kStart));
  EXPECT_FALSE(check_device_token(state, std::string(), kStart));
  EXPECT_FALSE(check_device_token(state, phone.substr(1), kStart));
  // 43199 s is one second short of twelve hours.
  EXPECT_TRUE(check_device_token(state, phone, kStart + 43199s));
  // Used at 43199 s, so its twelve hours start again there.
  EXPECT_TRUE(check_device_token(state, phone, kStart + 43199s + 43199s));
  EXPECT_FALSE(check_device_token(state, phone, kStart + 43199s + 43199s + 43200s));
  // The refused check also removes the expired entry, so the map does not keep dead tokens.
  EXPECT_TRUE(state.paired_phones.empty());
}

TEST(ClickerRotate, NewTokensAndCodeFailuresClearedPhonesForgottenLockoutsKept) {
  auto state = running_state();
  for (int i = 0; i < 5; ++i) record_pair_failure(state, "10.0.0.7", kStart);
  pair_phone(state, "10.0.0.8", "ABCD2345", kStart);
  // Comes after the pairing, which clears the global count, so that the count is 1 before the
  // rotate and the 0 checked below is the rotate's doing.
  record_pair_failure(state, "10.0.0.9", kStart);
  auto old_clicker_token = state.clicker_token;
  auto old_present_token = state.present_token;
  auto records_before = state.client_records.size();
  // By 700 s the lock set at kStart has run out, yet the record count must stay the same: rotating
  // does not prune records, it leaves that to the next failure.
  rotate_state(state, kStart + 700s);
  EXPECT_NE(state.clicker_token, old_clicker_token);
  EXPECT_NE(state.present_token, old_present_token);
  EXPECT_NE(state.pairing_code, "ABCD2345");
  EXPECT_EQ(state.code_created_at, kStart + 700s);
  EXPECT_EQ(state.global_failures, 0u);
  EXPECT_TRUE(state.paired_phones.empty());
  // Asked for an instant before the rotate, since the lock ends at 600 s; it shows that the stored
  // lock was left untouched.
  EXPECT_TRUE(client_locked(state, "10.0.0.7", kStart + 599s));
  EXPECT_EQ(state.client_records.size(), records_before);
}

}  // namespace
}  // namespace quarn::clicker
