/*
 * Sets per-connection socket options and drops any failure; the descriptor flags are read first so
 * that adding FD_CLOEXEC keeps the others.
 */
#include "util/tcp_tuning.h"

#include <fcntl.h>

namespace quarn::util {

void tune_accepted_socket(boost::asio::ip::tcp::socket& socket) {
  boost::system::error_code ignored;
  socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
  keep_out_of_children(socket.native_handle());
}

void keep_out_of_children(int native_handle) {
  const int flags = ::fcntl(native_handle, F_GETFD);
  if (flags >= 0) ::fcntl(native_handle, F_SETFD, flags | FD_CLOEXEC);
}

}  // namespace quarn::util
