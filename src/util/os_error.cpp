#include "util/os_error.h"

#include <cstring>

namespace quarn::util {

std::string os_error_text(int errno_value) {
  char buffer[256];
  // GNU strerror_r returns the message pointer (which may not be buffer).
  const char* message = strerror_r(errno_value, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(errno_value) + ")";
}

std::string os_error_text(const std::error_code& ec) {
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
    return os_error_text(ec.value());
  }
  return ec.message();
}

}  // namespace quarn::util
