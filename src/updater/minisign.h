#pragma once
// Minisign signatures (Ed25519), checked with OpenSSL's libcrypto.
//
// Public key: the two-line minisign key file, given either as its text or as
// the Base64 of that text (the form the build setting holds); the bare key
// line alone is accepted too. Signature: the four-line .minisig file, as text
// or as the Base64 of that text (the form the update description carries).
// Both the file signature and the global signature over the trusted comment
// must verify, and the signature's key id must be the key's.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = true;  // "ED": the signature covers BLAKE2b-512 of the file
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Strict Base64 (standard alphabet, padding required); nullopt on any other text.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view text);
std::optional<MinisignSignature> parse_minisign_signature(std::string_view text);

// Reads the file in pieces, so a large package is never held in memory (a
// legacy, not prehashed signature needs the whole file and is read at once).
bool verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                          const std::filesystem::path& file);
bool verify_minisign_bytes(const MinisignPublicKey& key, const MinisignSignature& signature,
                           std::string_view bytes);

}  // namespace quarn::updater
