/*
 * Turns the sign-in into JSON text and back, and runs load, save and clear over an entry the
 * caller has opened. Save writes the text and reads it back to compare; load parses what the entry
 * holds. CredentialError and the reader's exceptions are caught here and become failure outcomes.
 */
#include "sync/sync_session_store.h"

#include <stdexcept>

namespace quarn::sync {
namespace {

using shell::Json;
using shell::Outcome;

// Empty text counts as blank too, since the loop then finds nothing to reject.
bool is_blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

std::string text_field(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  // An absent key must be caught before the iterator is used; find is also the lookup that is
  // valid on a const object lacking the key.
  if (it == object.end()) throw std::runtime_error(std::string("missing field `") + key + "`");
  if (!it->is_string())
    throw std::runtime_error(std::string("invalid type: ") + it->type_name() + ", expected a string for `" +
                             key + "`");
  return it->get<std::string>();
}

}  // namespace

CredentialEntry sync_session_entry() { return {"quarn-desktop-sync", "supabase-session"}; }

std::string write_keychain_json(const SyncSessionKeychainDto& session) {
  Json object = Json::object();
  object["refreshToken"] = session.refresh_token;
  object["userId"] = session.user_id;
  return object.dump();
}

SyncSessionKeychainDto read_keychain_json(std::string_view text) {
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's parse error is not a runtime_error, so it is rethrown as one. Bad syntax and a
    // wrong shape then reach callers as the same type.
    throw std::runtime_error(e.what());
  }
  // Braced values are evaluated left to right, so when both keys are missing the message names
  // refreshToken.
  if (value.is_object()) return {text_field(value, "refreshToken"), text_field(value, "userId")};
  if (value.is_array()) {
    if (value.size() != 2)
      throw std::runtime_error("invalid length " + std::to_string(value.size()) +
                               ", expected an array of two texts");
    for (const auto& element : value)
      if (!element.is_string())
        throw std::runtime_error(std::string("invalid type: ") + element.type_name() +
                                 ", expected a string in the array");
    return {value[0].get<std::string>(), value[1].get<std::string>()};
  }
  throw std::runtime_error(std::string("invalid type: ") + value.type_name() +
                           ", expected an object with refreshToken and userId");
}

Outcome sync_session_load(CredentialStore& entry) {
  std::optional<std::string> secret;
  try {
    secret = entry.read_secret();
  } catch (const CredentialError& e) {
    return Outcome::failure(e.what());
  }
  // An absent secret and a blank one are both answered with null, not as a failure. Without the
  // blank check, an empty text would reach the parser and be reported as a syntax error.
  if (!secret || is_blank(*secret)) return Outcome::success(nullptr);
  SyncSessionKeychainDto session;
  try {
    session = read_keychain_json(*secret);
  } catch (const std::exception& e) {
    return Outcome::failure(e.what());
  }
  Json answer = Json::object();
  answer["refreshToken"] = session.refresh_token;
  answer["userId"] = session.user_id;
  return Outcome::success(std::move(answer));
}

Outcome sync_session_save(CredentialStore& entry, const SyncSessionKeychainDto& session) {
  // Serialised once and kept, so the text read back can be compared byte for byte with the one
  // written.
  const std::string written = write_keychain_json(session);
  std::optional<std::string> stored;
  try {
    entry.write_secret(written);
    stored = entry.read_secret();
  } catch (const CredentialError& e) {
    return Outcome::failure(e.what());
  }
  // A store that accepts a write but keeps something else must not pass as saved.
  if (!stored || *stored != written) return Outcome::failure(kSaveVerifyFailed);
  return Outcome::success(nullptr);
}

Outcome sync_session_clear(CredentialStore& entry) {
  try {
    entry.delete_secret();
  } catch (const CredentialError& e) {
    return Outcome::failure(e.what());
  }
  return Outcome::success(nullptr);
}

}  // namespace quarn::sync
