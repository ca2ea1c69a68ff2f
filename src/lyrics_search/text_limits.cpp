#include "lyrics_search/text_limits.h"

#include <array>
#include <cstdint>

namespace quarn::lyrics_search {
namespace {

// Multi-byte code points with the Unicode White_Space property, as UTF-8.
constexpr std::array<std::string_view, 19> kWideBlanks = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the blank at the front (or back) of text, 0 when there is none.
std::size_t blank_at_front(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_blank(text.front())) return 1;
  for (auto blank : kWideBlanks)
    if (text.starts_with(blank)) return blank.size();
  return 0;
}

std::size_t blank_at_back(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_blank(text.back())) return 1;
  for (auto blank : kWideBlanks)
    if (text.ends_with(blank)) return blank.size();
  return 0;
}

bool is_continuation_byte(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view trim(std::string_view text) {
  while (std::size_t n = blank_at_front(text)) text.remove_prefix(n);
  while (std::size_t n = blank_at_back(text)) text.remove_suffix(n);
  return text;
}

std::string trim_and_truncate(std::string_view text, std::size_t limit_bytes) {
  std::string_view trimmed = trim(text);
  if (trimmed.size() <= limit_bytes) return std::string(trimmed);
  // The byte just past the cut starts a character unless it is a continuation
  // byte; back up until it does.
  std::size_t cut = limit_bytes;
  while (cut > 0 && is_continuation_byte(trimmed[cut])) --cut;
  return std::string(trimmed.substr(0, cut));
}

}  // namespace quarn::lyrics_search
