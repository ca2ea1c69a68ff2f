/*
 * Writes bridge failures to stderr, one line each, after dropping the codes that an ordinary end
 * of a connection produces. The error-code overload filters through is_expected_close and hands
 * the message text to the text overload, which writes whatever it is given.
 */
#include "shell/bridge/bridge_log.h"

#include <cstdio>
#include <string>

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

namespace quarn::shell::bridge {

bool is_expected_close(const boost::system::error_code& ec) {
  namespace net = boost::asio;
  namespace beast = boost::beast;
  return ec == net::error::operation_aborted || ec == net::error::eof ||
         ec == net::error::connection_reset || ec == net::error::broken_pipe ||
         ec == net::error::not_connected || ec == net::error::bad_descriptor ||
         ec == beast::error::timeout || ec == beast::http::error::end_of_stream ||
         ec == beast::websocket::error::closed;
}

void log_failure(std::string_view where, const boost::system::error_code& ec) {
  // A success code is not among the expected ones and would be logged, so call this only with a
  // real failure.
  if (is_expected_close(ec)) return;
  log_failure(where, ec.message());
}

void log_failure(std::string_view where, std::string_view message) {
  // One write per line so lines from the bridge threads never interleave.
  std::string line = "bridge: " + std::string(where) + ": " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace quarn::shell::bridge
