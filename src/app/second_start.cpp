/*
 * Reads the raise address from the data root, sends one HTTP POST to it over loopback, and lets
 * the outcome choose only the message on standard error, not the exit code.
 */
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

// True when the running host answered that its window was raised. One
// deadline covers the connect, the write and the read.
bool ask_to_raise(const RaiseAddress& address) {
  net::io_context io;
  beast::tcp_stream stream(io);
  http::request<http::empty_body> request(http::verb::post, "/raise-operator-window", 11);
  request.set(http::field::host, "localhost:" + std::to_string(address.port));
  request.set("X-Quarn-Raise-Token", address.token);
  request.keep_alive(false);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  bool answered = false;

  // Set before the connect, since it applies to operations started after it, and not renewed in
  // the handlers: a connect that takes 1.5 s leaves 0.5 s for the write and the read.
  stream.expires_after(kRaiseTimeout);
  // Loopback only: the lock file names a port, never a host.
  stream.async_connect(net::ip::tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), address.port),
                       [&](beast::error_code connect_ec) {
                         // No further operation is started, so the loop below runs dry and
                         // `answered` stays false.
                         if (connect_ec) return;
                         http::async_write(stream, request, [&](beast::error_code write_ec, std::size_t) {
                           if (write_ec) return;
                           http::async_read(stream, buffer, response, [&](beast::error_code read_ec, std::size_t) {
                             answered = !read_ec && response.result() == http::status::no_content;
                           });
                         });
                       });
  // Blocks until the chain ends; the handlers refer to the locals above, so they must finish
  // before this function returns.
  io.run();
  return answered;
}

}  // namespace

int hand_over_to_running_copy(const std::filesystem::path& data_root) {
  auto address = read_raise_address(data_root);
  // No address means no connection attempt; a timeout or any status but 204 ends in the same
  // message.
  if (address && ask_to_raise(*address)) {
    std::cerr << "quarn: Quarn is already running; its window was brought to the front.\n";
  } else {
    std::cerr << kAlreadyRunningText << "\n";
  }
  return kExitAlreadyRunning;
}

}  // namespace quarn::app
