#pragma once
// SQLite hands back TEXT exactly as it was stored, valid UTF-8 or not; the
// JSON layer refuses invalid UTF-8, so every text leaving the plug-in passes here.
#include <string>
#include <string_view>

namespace quarn::shell::sql {

// Replaces each maximal invalid subsequence with U+FFFD (the rule browsers'
// TextDecoder uses, so the UI sees the same text it would decode itself).
std::string valid_utf8(std::string_view bytes);

}  // namespace quarn::shell::sql
