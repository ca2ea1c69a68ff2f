/*
 * Reads a version one dotted part at a time, giving up at the first character that does not fit,
 * and compares two parsed versions part by part from the left.
 */
#include "updater/version_order.h"

#include <limits>

namespace quarn::updater {

std::optional<ReleaseVersion> parse_release_version(std::string_view text) {
  ReleaseVersion parts{};
  std::size_t index = 0;
  std::size_t at = 0;
  while (true) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
    std::uint64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      const auto digit = static_cast<std::uint64_t>(text[at] - '0');
      // Tested before multiplying, so the sum below cannot wrap: with value 1844674407370955161,
      // digit 5 just fits in 64 bits and digit 6 is refused.
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
      ++at;
    }
    parts[index++] = value;
    if (index == parts.size()) break;
    if (at >= text.size() || text[at] != '.') return std::nullopt;
    ++at;
  }
  if (at != text.size()) return std::nullopt;
  return parts;
}

bool is_newer_release(std::string_view offered, std::string_view running) {
  auto a = parse_release_version(offered);
  auto b = parse_release_version(running);
  return a && b && *a > *b;
}

}  // namespace quarn::updater
