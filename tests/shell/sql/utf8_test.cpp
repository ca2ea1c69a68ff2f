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
  };
  for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.in), c.out);
}

}  // namespace
}  // namespace quarn::shell::sql
