#include "shell/sql/utf8.h"

#include <gtest/gtest.h>

namespace quarn::shell::sql {
namespace {

TEST(ValidUtf8, KeepsGoodTextAndReplacesEachBadRunOnce) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case { std::string in; std::string out; } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"A\xFF" "B", "A" + r + "B"},
      {"\xC0\xAF", r + r},                 // overlong '/'
      {"\xED\xA0\x80", r + r + r},         // a surrogate half
      {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
      {"\xE2\x82", r},                     // cut short at the end: one replacement
      {"\xE2\x82" "x", r + "x"},
      {"\xF0\x9F\x8E", r},
      {"\x80\x80", r + r},                 // lone continuation bytes
      // Longer than one 8-byte step: runs of ASCII around the bad and the good bytes,
      // sequences across a step's edge, a bad byte in the last partial step.
      {"0123456789abcdef\xFF" "0123456789", "0123456789abcdef" + r + "0123456789"},
      {"0123456\xC3\xA9" "89abcdef\xE2\x82\xAC", "0123456\xC3\xA9" "89abcdef\xE2\x82\xAC"},
      {"01234567\xE2\x82", "01234567" + r},
      {"0123\xFF" "567\xFF" "9abcdef", "0123" + r + "567" + r + "9abcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.in), c.out);
}

}  // namespace
}  // namespace quarn::shell::sql
