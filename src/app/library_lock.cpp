#include "app/library_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <stdexcept>

#include <openssl/rand.h>

namespace quarn::app {
namespace fs = std::filesystem;

LibraryLock LibraryLock::take(const fs::path& data_root) {
  std::error_code ec;
  fs::create_directories(data_root, ec);
  // Close-on-exec: Chromium and any other child must never inherit the lock,
  // or a browser outliving the host would keep the library locked.
  util::UniqueFd fd(::open((data_root / kLibraryLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return LibraryLock(LockOutcome::unavailable, {});
  for (;;) {
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LibraryLock(LockOutcome::busy, {});
    return LibraryLock(LockOutcome::unavailable, {});
  }
  // Whatever a dead holder published is no longer true. A failure is
  // harmless: publish() rewrites the file from its start.
  [[maybe_unused]] const int truncated = ::ftruncate(fd.get(), 0);
  return LibraryLock(LockOutcome::held, std::move(fd));
}

void LibraryLock::publish(std::uint16_t bridge_port, const std::string& raise_token) const {
  if (outcome_ != LockOutcome::held) return;
  const std::string line = std::to_string(bridge_port) + " " + raise_token + "\n";
  if (::ftruncate(fd_.get(), 0) != 0) return;
  // One write at offset 0: a reader sees the whole line or too little of it,
  // and too little is refused by its parse.
  [[maybe_unused]] const ssize_t written = ::pwrite(fd_.get(), line.data(), line.size(), 0);
}

std::optional<RaiseAddress> read_raise_address(const fs::path& data_root) {
  std::ifstream in(data_root / kLibraryLockName, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || in.eof()) return std::nullopt;  // a whole line ends in "\n"
  const auto space = line.find(' ');
  if (space == std::string::npos) return std::nullopt;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + space, port);
  if (error != std::errc() || end != line.data() + space || port == 0 || port > 65535) return std::nullopt;
  RaiseAddress address{static_cast<std::uint16_t>(port), line.substr(space + 1)};
  if (address.token.size() != 64) return std::nullopt;
  return address;
}

std::string new_raise_token() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the system random source failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 0xF];
  }
  return token;
}

}  // namespace quarn::app
