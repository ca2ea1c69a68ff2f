#pragma once
// The stored sync sign-in: the backend's refresh token and the user's id, and
// nothing else (the access token stays in the page's memory). It lives in one
// credential-store entry and outlives the program and its updates.
//   sync_session_load   (main thread)  none                       -> {refreshToken, userId} | null
//   sync_session_save   (main thread)  {session: {refreshToken, userId}} -> null
//   sync_session_clear  (main thread)  none                       -> null
#include <string>
#include <string_view>

#include "shell/outcome.h"
#include "sync/credential_store.h"

namespace quarn::sync {

struct SyncSessionKeychainDto {
  std::string refresh_token;
  std::string user_id;
  bool operator==(const SyncSessionKeychainDto&) const = default;
};

inline constexpr const char* kSaveVerifyFailed = "sync_session_save_verify_failed";

// Service "quarn-desktop-sync", account "supabase-session".
CredentialEntry sync_session_entry();

// Compact JSON, keys refreshToken then userId.
std::string write_keychain_json(const SyncSessionKeychainDto& session);
// Reads the object form (other keys ignored) or an array of the two texts in
// the order refresh token, user id. Throws std::runtime_error with the
// reader's message for anything else.
SyncSessionKeychainDto read_keychain_json(std::string_view text);

// The command bodies, over an entry opened afresh by the caller. A store
// failure answers its own text.
shell::Outcome sync_session_load(CredentialStore& entry);
shell::Outcome sync_session_save(CredentialStore& entry, const SyncSessionKeychainDto& session);
shell::Outcome sync_session_clear(CredentialStore& entry);

}  // namespace quarn::sync
