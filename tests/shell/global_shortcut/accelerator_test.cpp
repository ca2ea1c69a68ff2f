/*
 * Table tests for the text form of shortcuts. An accepted text becomes a set of modifier bits and
 * one X keysym; a refused one gives no accelerator and an error that repeats the input as it was
 * written. The tests open no display.
 */
#include "shell/global_shortcut/accelerator.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace quarn::shell::global_shortcut {
namespace {

TEST(AcceleratorParsing, ReadsModifiersAndKeys) {
  // Letters give the lower-case keysym however they are written: "Control+K" is XK_k with kControl
  // alone, and Shift counts only when it is named. Several names can set the same bit, so
  // "Super+Meta+Enter" has just kSuper.
  struct Case {
    const char* text;
    unsigned modifiers;
    unsigned long keysym;
  } cases[] = {
      {"Control+K", kControl, XK_k},
      {"control+k", kControl, XK_k},
      {" Ctrl + Shift + K ", kControl | kShift, XK_k},
      {"CmdOrCtrl+B", kControl, XK_b},
      {"Shift+Right", kShift, XK_Right},
      {"Shift+ArrowRight", kShift, XK_Right},
      {"Alt+F5", kAlt, XK_F5},
      {"Command+Space", kSuper, XK_space},
      {"Super+Meta+Enter", kSuper, XK_Return},
      {"Control+PageDown", kControl, XK_Page_Down},
      {"Control+Plus", kControl, XK_plus},
      {"Control+/", kControl, XK_slash},
      {"Control+7", kControl, XK_7},
      {"Shift+!", kShift, XK_exclam},
      {"F24", 0, XK_F24},
      {"Control+\xC3\xA9", kControl, 0xE9},             // é, a Latin-1 keysym
      {"Control+\xE2\x82\xAC", kControl, 0x010020AC},   // €, a Unicode keysym
      {"K+Control", kControl, XK_k},                     // order is free
      {"MediaPlayPause", 0, 0x1008FF14},
  };
  for (const auto& c : cases) {
    ParsedAccelerator parsed = parse_accelerator(c.text);
    // Fatal, because the lines below dereference the accelerator; the first refused row therefore
    // ends the test.
    ASSERT_TRUE(parsed.accelerator) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.accelerator->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed.accelerator->keysym, c.keysym) << c.text;
  }
  // Spelling leaves no trace in the result, so two ways of writing the same keys compare equal.
  EXPECT_EQ(parse_accelerator("Control+K").accelerator, parse_accelerator("ctrl+k").accelerator);
}

TEST(AcceleratorParsing, RefusesWithTheReason) {
  // The full error text is compared. Function keys end at F24 and take no leading zero, so "F25"
  // and "F05" are unknown names. The byte \xFF is not valid UTF-8 and still has to come back
  // unchanged in the message.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "\"\" is not a valid shortcut: it is empty."},
      {"  ", "\"  \" is not a valid shortcut: it is empty."},
      {"Control+", "\"Control+\" is not a valid shortcut: it has an empty part (write the + key as \"Plus\")."},
      {"Control++", "\"Control++\" is not a valid shortcut: it has an empty part (write the + key as \"Plus\")."},
      {"Control+Shift", "\"Control+Shift\" is not a valid shortcut: it names no key."},
      {"Control+K+J", "\"Control+K+J\" is not a valid shortcut: it names more than one key."},
      {"Control+Foo", "\"Control+Foo\" is not a valid shortcut: \"Foo\" is not a key name."},
      {"F25", "\"F25\" is not a valid shortcut: \"F25\" is not a key name."},
      {"F05", "\"F05\" is not a valid shortcut: \"F05\" is not a key name."},
      {"Control+\xFF", "\"Control+\xFF\" is not a valid shortcut: \"\xFF\" is not a key name."},
  };
  for (const auto& c : cases) {
    ParsedAccelerator parsed = parse_accelerator(c.text);
    EXPECT_FALSE(parsed.accelerator) << c.text;
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace quarn::shell::global_shortcut
