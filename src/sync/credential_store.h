#pragma once
// One named secret in the credential store: read, replace, delete. The sign-in
// store keeps the sync refresh token here, so nothing in this layer ever logs
// or echoes a secret, and every failure text describes the store, never the value.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn::sync {

// Which secret: the same service and account always find the same entry.
struct CredentialEntry {
  std::string service;
  std::string account;
};

// A failure of the store itself; what() is the text the caller rejects with.
class CredentialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // nullopt when the entry does not exist.
  virtual std::optional<std::string> read_secret() = 0;
  // Replaces an earlier secret; a secret over the store's limit is refused.
  virtual void write_secret(std::string_view secret) = 0;
  // A missing entry counts as deleted.
  virtual void delete_secret() = 0;
};

}  // namespace quarn::sync
