#include "shell/window_host/page_server.h"

#include <sys/socket.h>

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

namespace quarn::test {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

struct Connection : std::enable_shared_from_this<Connection> {
  tcp::socket socket;
  asio::streambuf request;
  std::string response;
  const std::map<std::string, std::string>& pages;
  Connection(tcp::socket s, const std::map<std::string, std::string>& p) : socket(std::move(s)), pages(p) {}

  void run() {
    auto self = shared_from_this();
    asio::async_read_until(socket, request, "\r\n\r\n", [self](boost::system::error_code ec, std::size_t) {
      if (ec) return;
      std::istream in(&self->request);
      std::string method, target;
      in >> method >> target;
      auto query = target.find('?');
      if (query != std::string::npos) target.resize(query);
      auto it = self->pages.find(target);
      std::string status = it == self->pages.end() ? "404 Not Found" : "200 OK";
      std::string body = it == self->pages.end() ? "not found" : it->second;
      self->response = "HTTP/1.1 " + status +
                       "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                       "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      asio::async_write(self->socket, asio::buffer(self->response),
                        [self](boost::system::error_code, std::size_t) {
                          boost::system::error_code ignored;
                          self->socket.shutdown(tcp::socket::shutdown_both, ignored);
                        });
    });
  }
};

}  // namespace

std::string http_get(std::uint16_t port, const std::string& path) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                        "\r\nConnection: close\r\n\r\n";
  asio::write(socket, asio::buffer(request));
  // A stuck server fails the test instead of hanging it.
  timeval timeout{10, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // The DevTools server may keep the connection open, so read by Content-Length.
  std::string response;
  char chunk[4096];
  std::size_t header_end = std::string::npos, length = std::string::npos;
  auto complete = [&] {
    return header_end != std::string::npos && length != std::string::npos &&
           response.size() >= header_end + 4 + length;
  };
  while (!complete()) {
    boost::system::error_code ec;
    std::size_t n = socket.read_some(asio::buffer(chunk), ec);
    response.append(chunk, n);
    if (header_end == std::string::npos && (header_end = response.find("\r\n\r\n")) != std::string::npos) {
      std::string head = response.substr(0, header_end);
      for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto at = head.find("content-length:");
      length = at == std::string::npos ? std::string::npos : std::stoul(head.substr(at + 15));
    }
    if (ec) break;
  }
  return header_end == std::string::npos ? std::string() : response.substr(header_end + 4);
}

std::uint16_t free_loopback_port() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

PageServer::PageServer(std::map<std::string, std::string> pages)
    : pages_(std::move(pages)), v4_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
  port_ = v4_.local_endpoint().port();
  try {
    v6_ = std::make_unique<tcp::acceptor>(io_, tcp::endpoint(asio::ip::make_address("::1"), port_));
  } catch (const boost::system::system_error&) {
    v6_.reset();  // no IPv6 loopback here; Chromium then uses 127.0.0.1
  }
  accept(v4_);
  if (v6_) accept(*v6_);
  thread_ = std::thread([this] { io_.run(); });
}

PageServer::~PageServer() {
  io_.stop();
  thread_.join();
}

void PageServer::accept(tcp::acceptor& acceptor) {
  acceptor.async_accept([this, &acceptor](boost::system::error_code ec, tcp::socket socket) {
    if (ec) return;
    std::make_shared<Connection>(std::move(socket), pages_)->run();
    accept(acceptor);
  });
}

}  // namespace quarn::test
