#pragma once
// Window identity: the host mints a 256-bit secret for each window it opens;
// a bridge connection that shows the secret is bound to that window's label.
// Secrets are never logged.
//
// Lock: mutex_ guards secrets_.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::shell {

class WindowRegistry {
 public:
  // A fresh secret for the label (64 lower-case hex digits from the OS CSPRNG);
  // an older secret of the same label stops working.
  std::string mint_secret(std::string_view label);
  // Compares in constant time over the registered secrets.
  std::optional<std::string> label_for_secret(std::string_view secret) const;
  void revoke(std::string_view label);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> secrets_;  // label -> secret
};

std::string random_hex(std::size_t bytes);

}  // namespace quarn::shell
