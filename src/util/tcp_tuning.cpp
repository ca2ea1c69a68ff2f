#include "util/tcp_tuning.h"

namespace quarn::util {

void tune_accepted_socket(boost::asio::ip::tcp::socket& socket) {
  boost::system::error_code ignored;
  socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
}

}  // namespace quarn::util
