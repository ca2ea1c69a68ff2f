#pragma once
// Accepts connections on one address; each gets its own strand and session.
// The acceptor lives on its own strand, so stop() from any thread is safe.
#include <memory>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/error.hpp>

#include "shell/bridge/bridge_context.h"

namespace quarn::shell::bridge {

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Binds and listens at once; throws std::system_error on failure.
  Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint);

  std::uint16_t port() const { return port_; }
  void start(std::shared_ptr<const BridgeContext> context);
  void stop();

 private:
  void do_accept();
  void on_accept(boost::beast::error_code ec, boost::asio::ip::tcp::socket socket);

  boost::asio::io_context& io_;
  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_timer_;
  std::shared_ptr<const BridgeContext> context_;
  std::uint16_t port_ = 0;
};

}  // namespace quarn::shell::bridge
