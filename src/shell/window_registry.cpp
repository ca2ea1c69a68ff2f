/*
 * Keeps at most one current secret per window label and resolves a presented secret back to its
 * label by scanning the whole map.
 */
#include "shell/window_registry.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace quarn::shell {

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
    throw std::runtime_error("random generator failed");
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : buffer) {
    // The high half goes first: byte 0x3f becomes "3" then "f".
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string WindowRegistry::mint_secret(std::string_view label) {
  // Drawn before the map is touched, so a generator failure leaves the old secret valid.
  auto secret = random_hex(32);
  std::lock_guard lock(mutex_);
  secrets_[std::string(label)] = secret;
  return secret;
}

std::optional<std::string> WindowRegistry::label_for_secret(std::string_view secret) const {
  std::lock_guard lock(mutex_);
  std::optional<std::string> found;
  for (const auto& [label, known] : secrets_) {
    if (known.size() == secret.size() &&
        CRYPTO_memcmp(known.data(), secret.data(), known.size()) == 0) {
      // The scan continues after a match, so its duration does not show where the entry sits.
      found = label;
    }
  }
  return found;
}

void WindowRegistry::revoke(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = secrets_.find(label);
  if (it != secrets_.end()) secrets_.erase(it);
}

}  // namespace quarn::shell
