#pragma once
// One window's IPC WebSocket.
//
// Everything below runs on strand_ (the socket's executor); other threads
// reach the session only through deliver_event, close_from_server and the
// responders of invoke calls, which all post onto strand_.
//
// Until a valid hello arrives the connection is given nothing: no invoke runs,
// no event is delivered, and a read larger than a hello is refused.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "shell/bridge/bridge_context.h"
#include "shell/bridge/ipc_frames.h"
#include "shell/bridge/responses.h"

namespace quarn::shell::bridge {

class IpcSession : public Connection,
                   public EventSink,
                   public std::enable_shared_from_this<IpcSession> {
 public:
  IpcSession(boost::beast::tcp_stream&& stream, std::shared_ptr<const BridgeContext> context);
  ~IpcSession() override;

  // Completes the upgrade the HTTP session already checked.
  void run(Request upgrade);

  void deliver_event(std::shared_ptr<const std::string> frame) override;
  void close_from_server() override;

 private:
  using Buffer = boost::asio::dynamic_vector_buffer<std::uint8_t, std::allocator<std::uint8_t>>;

  void on_accept(boost::beast::error_code ec);
  void on_hello_timeout(boost::beast::error_code ec);
  void do_read();
  void on_read(boost::beast::error_code ec, std::size_t bytes);
  void on_message(bool is_text);
  void on_hello(std::string_view secret);
  std::size_t idle_limit() const;  // the bound on the next message's first read
  void run_invoke(InboundFrame frame);
  void send(std::shared_ptr<const std::string> frame);
  void do_write();
  void on_write(boost::beast::error_code ec, std::size_t bytes);
  // Refuses the peer with a close frame (policy violation, message too big).
  void refuse(boost::beast::websocket::close_code code);
  // Ends the connection at once (queue overflow, server stop).
  void drop();
  void finish();
  void detach_from_events();
  void discard_queue();

  std::shared_ptr<const BridgeContext> context_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::asio::any_io_executor strand_;  // the strand the socket was accepted on
  boost::asio::steady_timer hello_timer_;
  std::uint64_t registry_id_ = 0;

  std::vector<std::uint8_t> message_;  // the message being read
  std::optional<Buffer> message_buffer_;
  std::size_t message_limit_bytes_ = 0;  // the message being read is refused past this

  std::deque<std::shared_ptr<const std::string>> queue_;
  bool writing_ = false;
  bool closing_ = false;

  Request upgrade_;  // kept until the handshake completes

  std::optional<std::string> label_;  // set once the hello was accepted
  std::uint64_t sink_id_ = 0;         // EventHub id, also Caller::connection_id
  bool attached_ = false;
};

}  // namespace quarn::shell::bridge
