#pragma once
// Release versions of the program: exactly three whole numbers joined by dots
// ("1.0.5"). Pre-release tags are not part of our releases, so they are refused
// rather than ordered by guesswork.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarn::updater {

using ReleaseVersion = std::array<std::uint64_t, 3>;

std::optional<ReleaseVersion> parse_release_version(std::string_view text);

// True when `offered` is strictly newer than `running`; false when either does
// not parse, so an unreadable version never counts as an update.
bool is_newer_release(std::string_view offered, std::string_view running);

}  // namespace quarn::updater
