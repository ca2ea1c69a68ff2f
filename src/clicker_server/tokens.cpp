/*
 * Draws random bytes from OpenSSL, spells them as hex tokens or pairing codes, and compares such
 * texts. Both generators go through random_bytes, whose exception reaches their callers, so a
 * failed draw yields no token or code.
 */
#include "clicker_server/tokens.h"

#include <array>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "clicker_server/constants.h"

namespace quarn::clicker {
namespace {
template <std::size_t N>
std::array<unsigned char, N> random_bytes() {
  std::array<unsigned char, N> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("The random generator failed.");
  }
  return bytes;
}
}  // namespace

std::string new_clicker_token() {
  static constexpr char kHex[] = "0123456789abcdef";
  auto bytes = random_bytes<16>();
  std::string text;
  text.reserve(32);
  for (unsigned char byte : bytes) {
    // High half first: byte 0xa7 becomes "a7", so 16 bytes fill the 32 characters reserved.
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string generate_pairing_code() {
  // 32 symbols: the low five bits of a byte pick one without bias.
  static_assert(PAIRING_CODE_ALPHABET.size() == 32);
  auto bytes = random_bytes<PAIRING_CODE_LENGTH>();
  std::string code;
  code.reserve(PAIRING_CODE_LENGTH);
  // The mask leaves an index from 0 to 31: byte 0x25 picks symbol 5.
  for (unsigned char byte : bytes) code.push_back(PAIRING_CODE_ALPHABET[byte & 0x1f]);
  return code;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads a.size() bytes from both sides, so unequal lengths must leave first.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace quarn::clicker
