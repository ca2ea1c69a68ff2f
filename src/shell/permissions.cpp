/*
 * Keeps a set of command names per window label; grants only ever add, and names match by exact
 * text, without wildcards.
 */
#include "shell/permissions.h"

namespace quarn::shell {

void Permissions::grant(std::string_view window_label, std::string_view command) {
  auto it = by_window_.find(window_label);
  // The transparent comparator lets find take a string_view, so a label's key string is built only
  // on its first grant.
  if (it == by_window_.end()) it = by_window_.emplace(std::string(window_label), std::set<std::string, std::less<>>{}).first;
  it->second.emplace(command);
}

bool Permissions::allows(std::string_view window_label, std::string_view command) const {
  auto it = by_window_.find(window_label);
  return it != by_window_.end() && it->second.find(command) != it->second.end();
}

std::set<std::string> Permissions::granted(std::string_view window_label) const {
  auto it = by_window_.find(window_label);
  if (it == by_window_.end()) return {};
  return std::set<std::string>(it->second.begin(), it->second.end());
}

}  // namespace quarn::shell
