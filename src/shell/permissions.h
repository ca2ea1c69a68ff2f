#pragma once
// Which window may call which command, resolved from the compiled-in
// capabilities. Windows are matched by label; a label no capability names may
// call nothing.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

class Permissions {
 public:
  void grant(std::string_view window_label, std::string_view command);
  bool allows(std::string_view window_label, std::string_view command) const;
  std::set<std::string> granted(std::string_view window_label) const;

 private:
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> by_window_;
};

}  // namespace quarn::shell
