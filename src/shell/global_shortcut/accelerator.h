#pragma once
// Accelerator texts as the UI writes them: modifiers and one key joined by
// "+", e.g. "Control+K", "Shift+Right", "Alt+F5", "Command+Space".
// Modifiers: Control (Ctrl, CommandOrControl, CmdOrCtrl), Alt (Option),
// Shift, Command (Cmd, Super, Meta: the Super key here). Modifier names and
// named keys compare without regard to case; a single character is that
// character's key, and "Plus" is the + key (a bare "+" would split the text).
#include <optional>
#include <string>
#include <string_view>

namespace quarn::shell::global_shortcut {

enum Modifier : unsigned {
  kControl = 1u << 0,
  kAlt = 1u << 1,
  kShift = 1u << 2,
  kSuper = 1u << 3,
};

struct Accelerator {
  unsigned modifiers = 0;     // Modifier bits
  unsigned long keysym = 0;   // the X keysym of the key
  bool operator==(const Accelerator&) const = default;
};

struct ParsedAccelerator {
  std::optional<Accelerator> accelerator;
  std::string error;  // the sentence shown when accelerator is empty
};

ParsedAccelerator parse_accelerator(std::string_view text);

}  // namespace quarn::shell::global_shortcut
