/*
 * Turns an accelerator text into modifier bits and one X keysym, or into a sentence saying why it
 * can't. The text is cut at each plus sign, and every trimmed part is tried first as a modifier
 * and then as a key. A key is resolved as a single character, then as a named key, then as a
 * function key.
 */
#include "shell/global_shortcut/accelerator.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "shell/global_shortcut/texts.h"

namespace quarn::shell::global_shortcut {
namespace {

// Names are matched against lowered text, so an entry containing a capital would never be found.
struct Named {
  std::string_view name;  // lower case
  unsigned long keysym;
};

// KeyboardEvent.key names (and the arrow names of the accelerator grammar).
constexpr std::array kNamedKeys = {
    Named{"space", XK_space},          Named{"enter", XK_Return},
    Named{"return", XK_Return},        Named{"tab", XK_Tab},
    Named{"escape", XK_Escape},        Named{"esc", XK_Escape},
    Named{"backspace", XK_BackSpace},  Named{"delete", XK_Delete},
    Named{"insert", XK_Insert},        Named{"home", XK_Home},
    Named{"end", XK_End},              Named{"pageup", XK_Page_Up},
    Named{"pagedown", XK_Page_Down},   Named{"left", XK_Left},
    Named{"right", XK_Right},          Named{"up", XK_Up},
    Named{"down", XK_Down},            Named{"arrowleft", XK_Left},
    Named{"arrowright", XK_Right},     Named{"arrowup", XK_Up},
    Named{"arrowdown", XK_Down},       Named{"printscreen", XK_Print},
    Named{"pause", XK_Pause},          Named{"contextmenu", XK_Menu},
    Named{"plus", XK_plus},            Named{"mediaplaypause", XF86XK_AudioPlay},
    Named{"mediastop", XF86XK_AudioStop},
    Named{"mediatracknext", XF86XK_AudioNext},
    Named{"mediatrackprevious", XF86XK_AudioPrev},
    Named{"audiovolumeup", XF86XK_AudioRaiseVolume},
    Named{"audiovolumedown", XF86XK_AudioLowerVolume},
    Named{"audiovolumemute", XF86XK_AudioMute},
};

struct NamedModifier {
  std::string_view name;  // lower case
  Modifier bit;
};

// Several spellings share one bit, so "Ctrl+K" and "CmdOrCtrl+K" parse to equal accelerators.
constexpr std::array kModifiers = {
    NamedModifier{"control", kControl}, NamedModifier{"ctrl", kControl},
    NamedModifier{"commandorcontrol", kControl}, NamedModifier{"cmdorctrl", kControl},
    NamedModifier{"alt", kAlt},         NamedModifier{"option", kAlt},
    NamedModifier{"shift", kShift},     NamedModifier{"command", kSuper},
    NamedModifier{"cmd", kSuper},       NamedModifier{"super", kSuper},
    NamedModifier{"meta", kSuper},
};

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 0x7F have where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Returns a view into the caller's text, which must therefore outlive the result.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The code point when the text is exactly one UTF-8 encoded character.
std::optional<std::uint32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t length = 0;
  std::uint32_t cp = 0;
  // The lead byte gives the sequence length and the top bits of the code point; each following
  // byte adds six bits. For the bytes C3 A9 the lead leaves 0x03, and (0x03 << 6) | 0x29 gives
  // 0xE9.
  if (byte(0) < 0x80) { length = 1; cp = byte(0); }
  else if ((byte(0) & 0xE0) == 0xC0) { length = 2; cp = byte(0) & 0x1F; }
  else if ((byte(0) & 0xF0) == 0xE0) { length = 3; cp = byte(0) & 0x0F; }
  else if ((byte(0) & 0xF8) == 0xF0) { length = 4; cp = byte(0) & 0x07; }
  else return std::nullopt;
  // Longer texts such as "tab" stop here, since "t" announces a length of 1, and go on to the name
  // lookup in key_symbol().
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return cp;
}

// Accepts f1 to f24. "f12" gives n = 12 and so XK_F1 + 11, as the function keysyms are
// consecutive. "f05" is refused for its leading zero and "f25" for its range. At most two digits
// are read, so n can't overflow.
std::optional<unsigned long> function_key(std::string_view lowered) {
  if (lowered.size() < 2 || lowered.size() > 3 || lowered[0] != 'f') return std::nullopt;
  int n = 0;
  for (char c : lowered.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 24 || lowered[1] == '0') return std::nullopt;
  return XK_F1 + static_cast<unsigned long>(n - 1);
}

// Single characters come first, so "f" is the letter key while "f5" reaches function_key(). "K"
// and "k" give the same keysym, and a capital does not imply Shift.
std::optional<unsigned long> key_symbol(std::string_view part) {
  if (auto cp = single_code_point(part)) {
    // Letters are grabbed by their key, whatever case the text has.
    if (*cp >= 'A' && *cp <= 'Z') return XK_a + (*cp - 'A');
    if (*cp > 0x20 && *cp < 0x7F) return *cp;  // Latin-1 keysyms equal their code
    if (*cp == ' ') return XK_space;
    if (*cp >= 0xA0 && *cp <= 0xFF) return *cp;
    // Characters beyond Latin-1 use their code point plus a fixed offset: U+20AC becomes
    // 0x010020AC.
    if (*cp > 0xFF && *cp <= 0x10FFFF) return 0x01000000ul | *cp;  // Unicode keysyms
    return std::nullopt;
  }
  const std::string lowered = lower(part);
  for (const auto& named : kNamedKeys) {
    if (named.name == lowered) return named.keysym;
  }
  return function_key(lowered);
}

}  // namespace

// Sets either the accelerator or the error, never both. Modifiers and the key may come in any
// order, and a repeated modifier changes nothing because the bits are OR-ed. "Shift+a" gives
// modifiers 4 and keysym 0x61.
ParsedAccelerator parse_accelerator(std::string_view text) {
  ParsedAccelerator result;
  if (trim(text).empty()) {
    result.error = invalid_shortcut(text, "it is empty");
    return result;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t plus = text.find('+', start);
    // In "Ctrl+K" the plus is at index 4, so the first part is "Ctrl" and the search resumes at 5;
    // the last part runs to the end. "Ctrl++" gives "Ctrl" and two empty parts, which the loop
    // below refuses.
    parts.push_back(trim(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  Accelerator accelerator;
  bool has_key = false;
  for (std::string_view part : parts) {
    if (part.empty()) {
      result.error = invalid_shortcut(text, "it has an empty part (write the + key as \"Plus\")");
      return result;
    }
    const std::string lowered = lower(part);
    auto modifier = std::find_if(kModifiers.begin(), kModifiers.end(),
                                 [&](const NamedModifier& m) { return m.name == lowered; });
    if (modifier != kModifiers.end()) {
      accelerator.modifiers |= modifier->bit;
      continue;
    }
    auto keysym = key_symbol(part);
    if (!keysym) {
      result.error = invalid_shortcut(text, quoted(part) + " is not a key name");
      return result;
    }
    // A second key is refused even if it repeats the first, as in "A+A".
    if (has_key) {
      result.error = invalid_shortcut(text, "it names more than one key");
      return result;
    }
    has_key = true;
    accelerator.keysym = *keysym;
  }
  // Reached with modifiers alone, as in "Ctrl+Shift".
  if (!has_key) {
    result.error = invalid_shortcut(text, "it names no key");
    return result;
  }
  result.accelerator = accelerator;
  return result;
}

}  // namespace quarn::shell::global_shortcut
