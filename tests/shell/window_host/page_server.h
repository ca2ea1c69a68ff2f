#pragma once
// A loopback HTTP server with fixed pages, standing in for the bridge in the
// window host tests. It listens on 127.0.0.1 (and ::1 on the same port when it
// can), so both http://localhost:<port> and http://127.0.0.1:<port> reach it
// as two different origins.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace quarn::test {

// A plain blocking HTTP/1.1 GET to 127.0.0.1:<port>; answers the body.
std::string http_get(std::uint16_t port, const std::string& path);

// A loopback port that was free a moment ago.
std::uint16_t free_loopback_port();

class PageServer {
 public:
  // path ("/index.html") -> HTML body.
  explicit PageServer(std::map<std::string, std::string> pages);
  ~PageServer();
  std::uint16_t port() const { return port_; }
  std::string localhost_url() const { return "http://localhost:" + std::to_string(port_) + "/"; }
  std::string loopback_ip_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  void accept(boost::asio::ip::tcp::acceptor& acceptor);

  std::map<std::string, std::string> pages_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor v4_;
  std::unique_ptr<boost::asio::ip::tcp::acceptor> v6_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace quarn::test
