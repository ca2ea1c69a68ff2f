#pragma once
// One process per data folder. The first host takes an exclusive lock on
// "quarn.lock" in the data root before anything touches the folder, and holds
// it for its whole life; the kernel drops it when the process ends, however it
// ends, so a kill -9 never leaves a stale lock. A second host that finds the
// lock taken touches nothing and asks the running one to bring its operator
// window forward, over the running one's loopback bridge.
//
// The lock file also tells a second host where the running one listens: one
// line "<bridge port> <raise token>", written once the bridge is up. The token
// keeps anyone who cannot read the data folder from using the raise route.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "util/unique_fd.h"

namespace quarn::app {

inline constexpr const char* kLibraryLockName = "quarn.lock";

enum class LockOutcome {
  held,         // this process owns the data folder now
  busy,         // another process holds it
  unavailable,  // no lock file can be made there (the folder cannot be created)
};

class LibraryLock {
 public:
  // Creates the data root (with any missing parents) and the lock file, then
  // tries the lock without waiting.
  static LibraryLock take(const std::filesystem::path& data_root);

  LockOutcome outcome() const { return outcome_; }
  // Records where the raise route listens, replacing what a dead holder left.
  // Only for a held lock; failures are ignored (a second start then only
  // says that Quarn is running).
  void publish(std::uint16_t bridge_port, const std::string& raise_token) const;

 private:
  LibraryLock(LockOutcome outcome, util::UniqueFd fd) : outcome_(outcome), fd_(std::move(fd)) {}
  LockOutcome outcome_;
  util::UniqueFd fd_;
};

struct RaiseAddress {
  std::uint16_t port = 0;
  std::string token;
};

// What a holder published in the data root's lock file; nullopt when nothing
// (or nothing well-formed) is there yet.
std::optional<RaiseAddress> read_raise_address(const std::filesystem::path& data_root);

// A fresh random token for the raise route (64 hex digits).
std::string new_raise_token();

}  // namespace quarn::app
