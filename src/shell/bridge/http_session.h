#pragma once
// One HTTP connection: pages, media and the upgrade to IPC.
//
// Everything runs on the strand the socket was accepted on; other threads
// reach the session only through close_from_server, which posts.
//
// Order of checks on every request: Host (403), then the WebSocket upgrade or
// a method other than GET/HEAD needs our Origin (403), then routing.
#include <cstdint>
#include <memory>
#include <optional>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "shell/bridge/bridge_context.h"
#include "shell/bridge/responses.h"

namespace quarn::shell::bridge {

class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<const BridgeContext> context);
  ~HttpSession() override;

  void run();
  void close_from_server() override;

 private:
  void do_read();
  void on_read(boost::beast::error_code ec, std::size_t bytes);
  // The answer to one request; nullopt when the connection became a WebSocket.
  std::optional<http::message_generator> handle(Request& request);
  http::message_generator raise_main_window(Request& request);
  void answer(Request request);
  void send(http::message_generator message);
  void do_write();
  void on_write(boost::beast::error_code ec, std::size_t bytes);
  void do_close();

  std::shared_ptr<const BridgeContext> context_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::message_generator> reply_;
  bool close_after_reply_ = false;
  std::uint64_t registry_id_ = 0;
};

}  // namespace quarn::shell::bridge
