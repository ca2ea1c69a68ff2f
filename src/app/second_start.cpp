#include "app/second_start.h"

#include <chrono>
#include <iostream>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "app/library_lock.h"

namespace quarn::app {
namespace {
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

constexpr auto kRaiseTimeout = std::chrono::seconds(2);
constexpr int kExitAlreadyRunning = 3;

// True when the running host answered that its window was raised.
bool ask_to_raise(const RaiseAddress& address) {
  net::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code ec;
  stream.expires_after(kRaiseTimeout);
  // Loopback only: the address in the lock file is a port, never a host.
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), address.port), ec);
  if (ec) return false;
  http::request<http::empty_body> request(http::verb::post, "/raise-operator-window", 11);
  request.set(http::field::host, "localhost:" + std::to_string(address.port));
  request.set("X-Quarn-Raise-Token", address.token);
  request.keep_alive(false);
  bool answered = false;
  // The stream's deadline bounds every step; the io_context runs them.
  http::async_write(stream, request, [&](beast::error_code write_ec, std::size_t) {
    if (write_ec) return;
    auto buffer = std::make_shared<beast::flat_buffer>();
    auto response = std::make_shared<http::response<http::string_body>>();
    http::async_read(stream, *buffer, *response, [&, buffer, response](beast::error_code read_ec, std::size_t) {
      answered = !read_ec && response->result() == http::status::no_content;
    });
  });
  io.run();
  return answered;
}

}  // namespace

int hand_over_to_running_copy(const std::filesystem::path& data_root) {
  auto address = read_raise_address(data_root);
  if (address && ask_to_raise(*address)) {
    std::cerr << "quarn: Quarn is already running; its window was brought to the front.\n";
  } else {
    std::cerr << kAlreadyRunningText << "\n";
  }
  return kExitAlreadyRunning;
}

}  // namespace quarn::app
