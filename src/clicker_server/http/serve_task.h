#pragma once
// The clicker's listener: accepts phone connections until its shutdown.
// Connections already open are not cut when it stops.
//
// Lock: acceptor_mutex_ guards acceptor_ and stopped_, so stop() closes the
// listener before it returns (a start right after must find the port free)
// and never overlaps the start of an accept.
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "clicker_server/http/serve_context.h"

namespace quarn::clicker::http {

class ServeTask : public std::enable_shared_from_this<ServeTask> {
 public:
  // Binds (with SO_REUSEADDR, so a stop and a quick start do not trip over
  // connections in TIME_WAIT) and listens. A LAN address text that is not an
  // IP address is bound as 127.0.0.1. Throws boost::system::system_error.
  static std::shared_ptr<ServeTask> bind(std::shared_ptr<const ClickerEnvironment> environment,
                                         std::string lan_address);

  ServeTask(std::shared_ptr<const ClickerEnvironment> environment, std::string lan_address);
  void start();
  // From any thread; the listener is closed when it returns.
  void stop();

 private:
  void do_accept();
  void on_accept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);

  std::shared_ptr<ServeContext> context_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_timer_;
  std::mutex acceptor_mutex_;
  bool stopped_ = false;
};

}  // namespace quarn::clicker::http
