#include "shell/bridge/ipc_session.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include <boost/asio/post.hpp>

#include "shell/bridge/bridge_log.h"

namespace quarn::shell::bridge {
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {
// A hello is about 90 bytes; nothing bigger is read from a stranger.
constexpr std::size_t kHelloLimitBytes = 4096;
constexpr std::size_t kReadChunkBytes = 256 * 1024;
}  // namespace

IpcSession::IpcSession(beast::tcp_stream&& stream, std::shared_ptr<const BridgeContext> context)
    : context_(std::move(context)),
      ws_(std::move(stream)),
      strand_(ws_.get_executor()),
      hello_timer_(strand_) {}

IpcSession::~IpcSession() {
  if (attached_) context_->events.detach(sink_id_);
  if (registry_id_) context_->connections->remove(registry_id_);
}

void IpcSession::run(Request upgrade) {
  registry_id_ = context_->connections->add(weak_from_this());
  upgrade_ = std::move(upgrade);
  // The WebSocket keeps its own time-outs from here on.
  beast::get_lowest_layer(ws_).expires_never();
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  auto context = context_;
  ws_.set_option(websocket::stream_base::decorator(
      [context](websocket::response_type& response) { add_common_headers(response, *context); }));
  // The stream's own size check fails the connection with a teardown that
  // stops draining after its first read, so a sender still writing the
  // oversized frame gets a reset in place of our close frame. Limits are
  // enforced here instead, and refused with a close that drains the peer.
  ws_.read_message_max(0);
  message_limit_bytes_ = kHelloLimitBytes;
  // Each message leaves as one frame in one write: split into the stream's
  // 4 KB fragments, a large reply reached the socket as several writes.
  ws_.auto_fragment(false);
  ws_.async_accept(upgrade_, beast::bind_front_handler(&IpcSession::on_accept, shared_from_this()));
}

void IpcSession::on_accept(beast::error_code ec) {
  upgrade_ = {};
  if (ec) {
    log_failure("ipc accept", ec);
    return finish();
  }
  hello_timer_.expires_after(std::chrono::milliseconds(context_->options.hello_timeout_ms));
  hello_timer_.async_wait(
      beast::bind_front_handler(&IpcSession::on_hello_timeout, shared_from_this()));
  message_buffer_.emplace(message_);
  do_read();
}

void IpcSession::on_hello_timeout(beast::error_code ec) {
  if (ec || label_) return;  // cancelled, or the hello came in time
  refuse(websocket::close_code::policy_error);
}

void IpcSession::do_read() {
  // One byte past the limit is enough to know a message is over it, so no
  // more than that is ever held.
  std::size_t room = message_limit_bytes_ + 1 - std::min(message_.size(), message_limit_bytes_);
  ws_.async_read_some(*message_buffer_, std::min(kReadChunkBytes, room),
                      beast::bind_front_handler(&IpcSession::on_read, shared_from_this()));
}

void IpcSession::on_read(beast::error_code ec, std::size_t) {
  if (ec) {
    log_failure("ipc read", ec);
    return finish();
  }
  if (closing_) {  // after our close frame: read on, keep nothing, until the peer answers
    message_.clear();
    message_buffer_.emplace(message_);
    return do_read();
  }
  bool is_text = ws_.got_text();
  // One limit for the whole connection would let a text frame reach the
  // binary size, and JSON text costs several times its size once parsed.
  std::size_t limit = !label_ ? kHelloLimitBytes
                      : is_text ? context_->options.max_text_frame_bytes
                                : context_->options.max_binary_frame_bytes;
  if (message_.size() > limit) return refuse(websocket::close_code::too_big);
  if (!ws_.is_message_done()) {
    message_limit_bytes_ = limit;
    return do_read();
  }

  on_message(is_text);
  message_.clear();
  message_buffer_.emplace(message_);
  message_limit_bytes_ = idle_limit();
  if (!closing_) do_read();
}

void IpcSession::on_message(bool is_text) {
  if (!label_) {
    if (!is_text) return refuse(websocket::close_code::policy_error);
    auto frame = parse_text_frame(
        std::string_view(reinterpret_cast<const char*>(message_.data()), message_.size()));
    if (frame.kind != FrameKind::hello) return refuse(websocket::close_code::policy_error);
    return on_hello(frame.secret);
  }
  InboundFrame frame =
      is_text ? parse_text_frame(std::string_view(reinterpret_cast<const char*>(message_.data()),
                                                  message_.size()))
              : parse_binary_frame(std::move(message_));
  switch (frame.kind) {
    case FrameKind::invoke:
      return run_invoke(std::move(frame));
    case FrameKind::bad_invoke:
      return send(std::make_shared<const std::string>(
          result_frame(frame.id, Outcome::failure(std::move(frame.error)))));
    case FrameKind::hello:    // already bound to a window; a second hello changes nothing
    case FrameKind::ignored:  // nothing to answer to
      return;
  }
}

void IpcSession::on_hello(std::string_view secret) {
  auto label = context_->windows.label_for_secret(secret);
  if (!label) return refuse(websocket::close_code::policy_error);
  label_ = std::move(*label);
  hello_timer_.cancel();
  send(std::make_shared<const std::string>(welcome_frame(*label_)));
  sink_id_ = context_->events.attach(*label_, std::weak_ptr<EventSink>(weak_from_this()));
  attached_ = true;
}

std::size_t IpcSession::idle_limit() const {
  // Before a message's first bytes its kind is unknown: the larger limit holds.
  if (!label_) return kHelloLimitBytes;
  return std::max(context_->options.max_text_frame_bytes, context_->options.max_binary_frame_bytes);
}

void IpcSession::run_invoke(InboundFrame frame) {
  Caller caller{*label_, sink_id_};
  std::weak_ptr<IpcSession> weak = weak_from_this();
  auto answered = std::make_shared<std::atomic<bool>>(false);
  Responder respond = [weak, id = frame.id, answered](Outcome outcome) {
    if (answered->exchange(true)) return;  // a second answer to one call is a fault; drop it
    auto self = weak.lock();
    if (!self) return;  // the window went away meanwhile
    // Serialise here, on the answering thread, so a large result does not
    // hold up the connection's strand.
    auto text = std::make_shared<const std::string>(result_frame(id, outcome));
    net::post(self->strand_, [self, text] { self->send(text); });
  };
  if (!context_->invoke) return respond(Outcome::failure("no command handler"));
  try {
    context_->invoke(caller, std::move(frame.command), std::move(frame.args), respond);
  } catch (const std::exception& e) {
    respond(Outcome::failure(e.what()));
  }
}

void IpcSession::deliver_event(std::shared_ptr<const std::string> frame) {
  net::post(strand_, [self = shared_from_this(), frame = std::move(frame)] {
    if (self->label_) self->send(frame);
  });
}

void IpcSession::close_from_server() {
  net::post(strand_, [self = shared_from_this()] { self->drop(); });
}

void IpcSession::send(std::shared_ptr<const std::string> frame) {
  if (closing_) return;
  if (queue_.size() >= context_->options.max_queued_frames) {
    // A window that stopped reading must not make us buffer without end.
    log_failure("ipc", "window " + label_.value_or("?") + " fell behind; connection dropped");
    return drop();
  }
  queue_.push_back(std::move(frame));
  if (!writing_) do_write();
}

void IpcSession::do_write() {
  writing_ = true;
  ws_.text(true);
  ws_.async_write(net::buffer(*queue_.front()),
                  beast::bind_front_handler(&IpcSession::on_write, shared_from_this()));
}

void IpcSession::on_write(beast::error_code ec, std::size_t) {
  writing_ = false;
  if (!queue_.empty()) queue_.pop_front();
  if (ec) {
    log_failure("ipc write", ec);
    return drop();
  }
  if (!queue_.empty() && !closing_) do_write();
}

void IpcSession::refuse(websocket::close_code code) {
  if (closing_) return;
  closing_ = true;
  hello_timer_.cancel();
  detach_from_events();
  discard_queue();
  ws_.async_close(code, [self = shared_from_this()](beast::error_code ec) {
    if (ec) log_failure("ipc close", ec);
  });
}

void IpcSession::drop() {
  closing_ = true;
  hello_timer_.cancel();
  detach_from_events();
  discard_queue();
  beast::get_lowest_layer(ws_).close();
}

void IpcSession::finish() {
  closing_ = true;
  hello_timer_.cancel();
  detach_from_events();
  discard_queue();
}

void IpcSession::detach_from_events() {
  if (!attached_) return;
  attached_ = false;
  context_->events.detach(sink_id_);
}

void IpcSession::discard_queue() {
  // A frame being written must live until its write completes.
  while (queue_.size() > (writing_ ? 1u : 0u)) queue_.pop_back();
}

}  // namespace quarn::shell::bridge
