#pragma once
// Operating-system failures as the UI sees them: "<message> (os error N)".
#include <string>
#include <system_error>

namespace quarn::util {

std::string os_error_text(int errno_value);
std::string os_error_text(const std::error_code& ec);

}  // namespace quarn::util
