#pragma once
// The bridge's one failure logger. Expected ends of a connection (peer closed,
// time-out of an idle keep-alive, our own cancel) are not logged. Only error
// codes and fixed texts reach the log: never a frame, a header or a secret.
#include <string_view>

#include <boost/system/error_code.hpp>

namespace quarn::shell::bridge {

bool is_expected_close(const boost::system::error_code& ec);
void log_failure(std::string_view where, const boost::system::error_code& ec);
void log_failure(std::string_view where, std::string_view message);

}  // namespace quarn::shell::bridge
