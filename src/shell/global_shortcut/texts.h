/*
 * Builds the refusal sentences as plain strings, with the shortcut or display name put in quotes.
 * Grabs reports success as an empty string, so a text here must never be empty.
 */
#pragma once
// The sentences the global-shortcut service answers with, decided here once.
#include <string>
#include <string_view>

namespace quarn::shell::global_shortcut {

inline constexpr std::string_view kNoDisplaySet =
    "Global shortcuts need an X11 display, and none is set (DISPLAY).";

inline std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The reason is a fragment without its own full stop, since one is added: "Foo" with the reason
// "unknown key" ends in "shortcut: unknown key."
inline std::string invalid_shortcut(std::string_view text, std::string_view reason) {
  return quoted(text) + " is not a valid shortcut: " + std::string(reason) + ".";
}
inline std::string cannot_open_display(std::string_view name) {
  return "Global shortcuts need an X11 display, and " + quoted(name) + " cannot be opened.";
}
inline std::string already_registered(std::string_view text) {
  return quoted(text) + " is already registered.";
}
// Chosen for BadAccess, the X error for a key combination another client has already grabbed.
inline std::string held_by_another_program(std::string_view text) {
  return quoted(text) + " is already taken by another program.";
}
inline std::string no_such_key(std::string_view text) {
  return quoted(text) + " cannot be registered: no key on this keyboard makes it.";
}
inline std::string refused_by_display(std::string_view text, int error_code) {
  return quoted(text) + " was refused by the X server (error " + std::to_string(error_code) + ").";
}

}  // namespace quarn::shell::global_shortcut
