/*
 * Opens the listening socket in the constructor, so a failed bind reaches the caller as an
 * exception and the port is known before start. From start on, one accept is pending at a time:
 * on_accept hands the socket to an HttpSession and accepts again, after a short wait if the accept
 * failed. The pending handler keeps the Listener alive until stop closes the acceptor.
 */
#include "shell/bridge/listener.h"

#include <system_error>

#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include "shell/bridge/bridge_log.h"
#include "shell/bridge/http_session.h"
#include "util/tcp_tuning.h"

namespace quarn::shell::bridge {
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
void throw_if(const boost::system::error_code& ec, const char* what) {
  if (ec) throw std::system_error(ec.value(), std::system_category(), what);
}
}  // namespace

Listener::Listener(net::io_context& io, const tcp::endpoint& endpoint)
    : io_(io), strand_(net::make_strand(io)), acceptor_(strand_), retry_timer_(strand_) {
  boost::system::error_code ec;
  acceptor_.open(endpoint.protocol(), ec);
  throw_if(ec, "bridge: open socket");
  util::keep_out_of_children(acceptor_.native_handle());
  // Restarting must not wait out TIME_WAIT of the last run's connections;
  // Linux still refuses a second listener on the port.
  acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  // Set before bind, so an IPv6 listener leaves the same port number free for an IPv4 one.
  if (endpoint.address().is_v6()) acceptor_.set_option(net::ip::v6_only(true), ec);
  acceptor_.bind(endpoint, ec);
  throw_if(ec, "bridge: bind");
  acceptor_.listen(net::socket_base::max_listen_connections, ec);
  throw_if(ec, "bridge: listen");
  // Read back from the socket, since binding to port 0 lets the system pick the number.
  port_ = acceptor_.local_endpoint().port();
}

void Listener::start(std::shared_ptr<const BridgeContext> context) {
  context_ = std::move(context);
  net::post(strand_, [self = shared_from_this()] { self->do_accept(); });
}

void Listener::stop() {
  net::post(strand_, [self = shared_from_this()] {
    boost::system::error_code ec;
    self->retry_timer_.cancel();
    self->acceptor_.close(ec);
  });
}

void Listener::do_accept() {
  // A stop can run after an accept or the retry wait has completed but before this call.
  if (!acceptor_.is_open()) return;
  acceptor_.async_accept(net::make_strand(io_), boost::beast::bind_front_handler(
                                                    &Listener::on_accept, shared_from_this()));
}

void Listener::on_accept(boost::beast::error_code ec, tcp::socket socket) {
  if (ec == net::error::operation_aborted) return;
  if (ec) {
    // Out of descriptors and the like: pause rather than spin.
    log_failure("accept", ec);
    retry_timer_.expires_after(std::chrono::milliseconds(100));
    retry_timer_.async_wait([self = shared_from_this()](boost::system::error_code wait_ec) {
      if (!wait_ec) self->do_accept();
    });
    return;
  }
  util::tune_accepted_socket(socket);
  // The handler that run dispatches holds the session once this temporary pointer is gone.
  std::make_shared<HttpSession>(std::move(socket), context_)->run();
  do_accept();
}

}  // namespace quarn::shell::bridge
