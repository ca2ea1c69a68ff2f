#pragma once
// The update description the updater endpoint serves (its own format, not the
// notice's latest.json):
//
//   {"version": "1.0.6", "notes": "…", "pub_date": "2025-01-31T12:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…/quarn-1.0.6",
//                                   "signature": "<Base64 of the .minisig file>",
//                                   "size": 48213504}}}
//
// `notes`, `pub_date` and `size` are optional; the package is the new program
// itself. A server with nothing to offer may also answer 204 No Content.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quarn::updater {

inline constexpr std::string_view kThisPlatform = "linux-x86_64";

struct UpdateOffer {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // as served; parsed when the package is checked
  std::optional<std::uint64_t> size;
};

// The offer for `platform`, or the user-facing reason the answer is unusable.
std::variant<UpdateOffer, std::string> read_update_description(std::string_view body,
                                                               std::string_view platform);

// https anywhere; plain http only to this computer (a loopback test server).
bool is_allowed_package_url(std::string_view url);

}  // namespace quarn::updater
