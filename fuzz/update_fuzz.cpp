// What the update server sends: the update description, the minisign
// signature it carries and the public key text, each read as outside text,
// and the check of a parsed signature. An input is up to three parts split by
// NUL bytes: key text, signature or update description, signed bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "updater/minisign.h"
#include "updater/update_description.h"

using namespace quarn::updater;

namespace {
std::string_view take_part(std::string_view& rest) {
  const auto end = rest.find('\0');
  std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view key_text = take_part(rest);
  const std::string_view served = take_part(rest);
  const std::string_view signed_bytes = rest;

  (void)decode_base64(key_text);
  auto key = parse_minisign_public_key(key_text);
  auto signature = parse_minisign_signature(served);
  auto offer = read_update_description(served, kThisPlatform);
  if (auto* found = std::get_if<UpdateOffer>(&offer)) {
    (void)is_allowed_package_url(found->url);
    if (!signature) signature = parse_minisign_signature(found->signature);
  }
  if (key && signature) (void)verify_minisign_bytes(*key, *signature, signed_bytes);
  return 0;
}
