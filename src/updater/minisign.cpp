/*
 * Parses minisign keys and signatures and checks data against them. Both parsers reduce their
 * input to the file's text, split it into lines, decode the Base64 ones and copy fixed byte ranges
 * into the structs. Verification first compares key ids and checks the global signature, then
 * checks the file signature over either the raw bytes or their BLAKE2b-512 digest. Parse failures
 * come back as nullopt and failed checks as false.
 */
#include "updater/minisign.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include <openssl/evp.h>

namespace quarn::updater {
namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyHandle = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdCtxHandle = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kReadChunkBytes = 64 * 1024;
// A legacy signature needs the whole file in memory; beyond this it is refused.
constexpr std::uintmax_t kLegacyMaxBytes = 64ull * 1024 * 1024;

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The views point into the given text, so that text must outlive them. A trailing '\r' is cut from
// each line and empty lines at the end are dropped: "a\r\nb\n\n" gives "a" and "b". Empty lines in
// the middle stay and count towards the line totals the parsers insist on.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The setting and the update description carry whole minisign files as Base64;
// a text that already starts like one is taken as it is.
std::optional<std::string> file_text(std::string_view given) {
  given = trim(given);
  if (given.starts_with(kUntrustedPrefix)) return std::string(given);
  // The prefix contains spaces and a colon, which are not Base64 characters, so the two forms
  // cannot be confused.
  auto decoded = decode_base64(given);
  if (!decoded) return std::nullopt;
  std::string text(decoded->begin(), decoded->end());
  if (!text.starts_with(kUntrustedPrefix)) return std::nullopt;
  return text;
}

bool ed25519_verify(const std::array<std::uint8_t, 32>& public_key, const std::uint8_t* signature,
                    const std::uint8_t* message, std::size_t message_bytes) {
  PkeyHandle key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(),
                                             public_key.size()));
  MdCtxHandle ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return false;
  // No digest is named because Ed25519 does its own hashing. OpenSSL also takes the message for
  // this key type only in one call, not in pieces.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // Only 1 means the signature matches. Other results include negative error codes, which a plain
  // truth test would accept.
  return EVP_DigestVerify(ctx.get(), signature, 64, message, message_bytes) == 1;
}

// The signed message is the 64 signature bytes followed by the trusted comment without its prefix,
// which the parser has already cut off. This ties the comment to this one file signature.
bool verify_global(const MinisignPublicKey& key, const MinisignSignature& signature) {
  std::vector<std::uint8_t> message(signature.signature.begin(), signature.signature.end());
  message.insert(message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  return ed25519_verify(key.key, signature.global_signature.data(), message.data(), message.size());
}

bool same_key(const MinisignPublicKey& key, const MinisignSignature& signature) {
  return key.key_id == signature.key_id;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    // Padding is accepted only in the last group and only in its third or fourth place.
    const bool last = at + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text[at + i];
      if (c == '=' && last && i >= 2) {
        v[i] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) return std::nullopt;  // data after padding
      v[i] = base64_value(c);
      if (v[i] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits, sent out as up to three bytes. "TWE=" gives 19, 22, 4 and a
    // padding 0, so the group is 0x4D6100; with one padding sign two bytes go out, 0x4D and 0x61,
    // which is "Ma".
    const std::uint32_t group = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  std::string key_line;
  const std::string_view trimmed = trim(text);
  // A bare key line is 42 bytes in Base64, thus 42 / 3 * 4 = 56 characters. The leading bytes 'E'
  // and 'd' (0x45, 0x64) always encode to "RW".
  if (trimmed.size() == 56 && trimmed.starts_with("RW")) {
    key_line = std::string(trimmed);
  } else {
    auto file = file_text(trimmed);
    if (!file) return std::nullopt;
    auto lines = split_lines(*file);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) return std::nullopt;
    key_line = std::string(trim(lines[1]));
  }
  auto raw = decode_base64(key_line);
  // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key. The size test must
  // come first, as it makes the indexing and the copies below valid.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

std::optional<MinisignSignature> parse_minisign_signature(std::string_view text) {
  auto file = file_text(text);
  if (!file) return std::nullopt;
  auto lines = split_lines(*file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix))
    return std::nullopt;
  auto raw = decode_base64(trim(lines[1]));
  auto global = decode_base64(trim(lines[3]));
  // The signature line holds 2 algorithm bytes, 8 of key id and 64 of signature, 74 in all; the
  // global signature is 64 bytes alone.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) return std::nullopt;
  MinisignSignature signature;
  if ((*raw)[0] != 'E') return std::nullopt;
  // The case of the second letter picks the mode: 'D' signs the digest, 'd' the content itself.
  // The flag decides later what gets verified, so an unknown letter is refused.
  if ((*raw)[1] == 'D') signature.prehashed = true;
  else if ((*raw)[1] == 'd') signature.prehashed = false;
  else return std::nullopt;
  std::copy_n(raw->begin() + 2, 8, signature.key_id.begin());
  std::copy_n(raw->begin() + 10, 64, signature.signature.begin());
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

bool verify_minisign_bytes(const MinisignPublicKey& key, const MinisignSignature& signature,
                           std::string_view bytes) {
  if (!same_key(key, signature) || !verify_global(key, signature)) return false;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!signature.prehashed) return ed25519_verify(key.key, signature.signature.data(), data, bytes.size());
  MdCtxHandle hash(EVP_MD_CTX_new());
  std::array<std::uint8_t, 64> digest{};
  unsigned int digest_bytes = 0;
  if (!hash || EVP_DigestInit_ex(hash.get(), EVP_blake2b512(), nullptr) != 1 ||
      EVP_DigestUpdate(hash.get(), data, bytes.size()) != 1 ||
      EVP_DigestFinal_ex(hash.get(), digest.data(), &digest_bytes) != 1 || digest_bytes != 64)
    return false;
  return ed25519_verify(key.key, signature.signature.data(), digest.data(), digest.size());
}

bool verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                          const std::filesystem::path& file) {
  // These checks need no file content, so a wrong key or an altered trusted comment is refused
  // before the file is opened.
  if (!same_key(key, signature) || !verify_global(key, signature)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  if (!signature.prehashed) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > kLegacyMaxBytes) return false;
    std::string all(static_cast<std::size_t>(size), '\0');
    if (!in.read(all.data(), static_cast<std::streamsize>(all.size()))) return false;
    return verify_minisign_bytes(key, signature, all);
  }
  MdCtxHandle hash(EVP_MD_CTX_new());
  if (!hash || EVP_DigestInit_ex(hash.get(), EVP_blake2b512(), nullptr) != 1) return false;
  std::vector<char> chunk(kReadChunkBytes);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes are in the
    // buffer. They must be hashed before the loop tests the stream again.
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > 0 && EVP_DigestUpdate(hash.get(), chunk.data(), got) != 1) return false;
  }
  // The loop also ends on a read error. Only end of file shows that the whole content went into
  // the digest.
  if (!in.eof()) return false;
  std::array<std::uint8_t, 64> digest{};
  unsigned int digest_bytes = 0;
  if (EVP_DigestFinal_ex(hash.get(), digest.data(), &digest_bytes) != 1 || digest_bytes != 64)
    return false;
  return ed25519_verify(key.key, signature.signature.data(), digest.data(), digest.size());
}

}  // namespace quarn::updater
